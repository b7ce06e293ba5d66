// The security administrator's commands on a store file: what a load changes,
// told before (a dry run, which changes nothing) and after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rights_changes.hpp"
#include "temp_folder.hpp"
#include "wek40/rights_store.hpp"

namespace {

using testing_support::TempFolder;

const char* const firstRights =
    "[user ana]\nallow = ZAPLO\nrights = Kove:TreeApp 1 1 1 0\n"
    "[procedure P]\noptions = 1\ncontrol = ?B1, ADM, 1D\n";

struct LoadCase {
  const char* name;
  const char* before;  // nullptr: no store file yet
  const char* after;
  const char* summary;
};

const LoadCase loadCases[] = {
    {"NewStore", nullptr, "[user ana]\nallow = ZAPLO\n[group OPE]\n",
     "key\tANA\tZAPLO\tgranted\t0 0 0 0\ngroup\tOPE\tadded\n2 changes\n"},
    {"SameRights", firstRights, firstRights, "no change\n"},
    {"BytesGrantsAndRevokes", firstRights,
     "[user ana]\nrights = Kove:TreeApp 1 0 1 0\n[user Jos\xC3\xA9]\nallow = ZAPLO\n"
     "[procedure P]\noptions = 1\ncontrol = ?B1, ADM, 1D\n",
     "key\tANA\tKOVE:TREEAPP\tchanged\t1 1 1 0 -> 1 0 1 0\nkey\tANA\tZAPLO\trevoked\t0 0 0 0\n"
     "key\tJOS\xC3\x89\tZAPLO\tgranted\t0 0 0 0\n3 changes\n"},
    {"OptionsControlsAndGroups", firstRights,
     "[user ana]\nallow = ZAPLO\nrights = Kove:TreeApp 1 1 1 0\n"
     "[procedure P]\noptions = 0\ncontrol = ?B1, ADM, 0\ncontrol = ?B2, OPE, 1\n",
     "options\tP\tchanged\t1 -> 0\ncontrol\tP\t?B1\tADM\tchanged\t1D -> 0\n"
     "control\tP\t?B2\tOPE\tset\t1\ngroup\tOPE\tadded\n4 changes\n"},
    {"EverythingRemoved", firstRights, "",
     "key\tANA\tKOVE:TREEAPP\trevoked\t1 1 1 0\nkey\tANA\tZAPLO\trevoked\t0 0 0 0\n"
     "options\tP\tcleared\t1\ncontrol\tP\t?B1\tADM\tcleared\t1D\ngroup\tADM\tremoved\n5 changes\n"},
};

class Load : public testing::TestWithParam<LoadCase> {
 protected:
  TempFolder folder;
  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
};

// The dry run tells what the load then does, and the load does only that: the
// store is as it was after the dry run, and the audit has a record a line.
TEST_P(Load, DryRunTellsWhatTheLoadDoes) {
  const LoadCase& c = GetParam();
  if (c.before) wek40::copyTextIntoStore(folder.write("before.ini", c.before).string(), store);
  const std::string text = folder.write("after.ini", c.after).string();
  const std::string stored = c.before ? wek40::storeAsText(store) : "";
  const auto recorded = c.before ? wek40::rightsHistory(store, {}).size() : 0;

  EXPECT_EQ(host::changesText(wek40::textIntoStoreChanges(text, store)), c.summary);
  if (c.before) {
    EXPECT_EQ(wek40::storeAsText(store), stored);
    EXPECT_EQ(wek40::rightsHistory(store, {}).size(), recorded);
  } else {
    EXPECT_FALSE(std::filesystem::exists(store.name)) << "a dry run made the store";
  }

  const auto changes = wek40::copyTextIntoStore(text, store);
  EXPECT_EQ(host::changesText(changes), c.summary);
  EXPECT_EQ(wek40::rightsHistory(store, {}).size(), recorded + changes.size());
  EXPECT_EQ(host::changesText(wek40::textIntoStoreChanges(text, store)), "no change\n");
}

INSTANTIATE_TEST_SUITE_P(Rights, Load, testing::ValuesIn(loadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name holding a tab or a line break stays one field of one line.
TEST(LoadSummary, EscapesWhatATerminalWouldRun) {
  wek40::RightsChange c;
  c.user = "A\tB";
  c.key = "K\nL\x1B";
  c.after = "1 1 1 0";
  EXPECT_EQ(host::changeLine(c), "key\tA\\tB\tK\\nL\\x1B\tgranted\t1 1 1 0");
}

}  // namespace
