// The security administrator's commands on a store file: what a load changes,
// told before (a dry run, which changes nothing) and after it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "rights_changes.hpp"
#include "rights_report.hpp"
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

// A backup is the store as it was: its rights and its audit.
TEST(Backup, CopiesTheRightsAndTheAudit) {
  TempFolder folder;
  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  wek40::copyTextIntoStore(folder.write("r.ini", firstRights).string(), store);
  const wek40::StoreName copy{wek40::StoreKind::File, (folder.path() / "copy.db").string()};
  wek40::backupStoreFile(store, copy.name);
  EXPECT_EQ(wek40::storeAsText(copy), wek40::storeAsText(store));
  EXPECT_EQ(wek40::rightsHistory(copy, {}).size(), wek40::rightsHistory(store, {}).size());
  EXPECT_EQ(std::filesystem::status(copy.name).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Taken while loads change the store, each copy is the store before or after
// one of them, never part of one and part of another.
TEST(Backup, WhileLoadsRunIsOneWholeState) {
  TempFolder folder;
  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  const std::string texts[] = {folder.write("a.ini", firstRights).string(),
                               folder.write("b.ini", "[user carla]\nrights = Kove:TreeApp 0 0 0 1\n").string()};
  std::string stored[2];
  for (int i : {1, 0}) {
    wek40::copyTextIntoStore(texts[i], store);
    stored[i] = wek40::storeAsText(store);
  }
  std::atomic<bool> loaded{false};
  std::thread loads([&] {
    for (int i = 1; i <= 20; ++i) wek40::copyTextIntoStore(texts[i % 2], store);
    loaded = true;
  });
  for (int n = 0; n == 0 || !loaded; ++n) {
    const std::string copy = (folder.path() / ("copy" + std::to_string(n) + ".db")).string();
    wek40::backupStoreFile(store, copy);
    const std::string text = wek40::storeAsText({wek40::StoreKind::File, copy});
    EXPECT_TRUE(text == stored[0] || text == stored[1]) << text;
  }
  loads.join();
}

struct RefusedBackup {
  const char* name;
  const char* source;    // the store file's content, nullptr: a store; "": none
  const char* existing;  // the copy's content before, nullptr: none
  const char* message;   // part of what is refused
};

const RefusedBackup refusedBackups[] = {
    {"CopyExists", nullptr, "kept", "exists already"},
    {"EmptyCopyExists", nullptr, "", "exists already"},
    {"NoStore", "", nullptr, "does not exist"},
    {"NotAStore", "plain text, no database", nullptr, "rights.db"},
};

class RefusedBackups : public testing::TestWithParam<RefusedBackup> {};

// A refused backup leaves the file it found as it was, and makes none.
TEST_P(RefusedBackups, LeaveEveryFileAsItWas) {
  const RefusedBackup& c = GetParam();
  TempFolder folder;
  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  if (!c.source) wek40::copyTextIntoStore(folder.write("r.ini", firstRights).string(), store);
  else if (*c.source) folder.write("rights.db", c.source);
  const auto copy = folder.path() / "copy.db";
  if (c.existing) folder.write("copy.db", c.existing);
  try {
    wek40::backupStoreFile(store, copy.string());
    FAIL() << "the backup was made";
  } catch (const wek40::RightsStoreError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  if (c.existing) EXPECT_EQ(testing_support::readFile(copy), c.existing);
  else EXPECT_FALSE(std::filesystem::exists(copy));
}

INSTANTIATE_TEST_SUITE_P(Store, RefusedBackups, testing::ValuesIn(refusedBackups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Backup, OfAServerStoreNamesPgDump) {
  TempFolder folder;
  try {
    wek40::backupStoreFile({wek40::StoreKind::Server, "dbname=kove"}, (folder.path() / "c.db").string());
    FAIL() << "a server's store was copied";
  } catch (const wek40::RightsStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("pg_dump --schema=kove"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.db"));
}

// The rights the reports are made of, read from a store: accents, a group no
// control names, an answer with a blank, a name a spreadsheet would run.
const char* const reportRights =
    "[user Jos\xC3\xA9 Mu\xC3\xB1oz]\nrights = Kove:TreeApp 1 0 1 0\n"
    "[user ana]\nallow = ZAPLO\nallow = =cmd,x\n"
    "[procedure P]\ncontrol = ?B1, ADM, 1D\ncontrol = ?B2, ADM, 0\n[group OPE]\n";

struct ReportCase {
  const char* name;
  host::ReportBy by;
  host::ReportFormat format;
  const char* expected;
};

const ReportCase reportCases[] = {
    {"UsersText", host::ReportBy::Users, host::ReportFormat::Text,
     "user        key           a_adi  a_mod  a_bor  a_veronly\n"
     "ANA         =CMD          0      0      0      0\n"
     "ANA         X             0      0      0      0\n"
     "ANA         ZAPLO         0      0      0      0\n"
     "JOS\xC3\x89 MU\xC3\x91OZ  KOVE:TREEAPP  1      0      1      0\n"},
    {"UsersCsv", host::ReportBy::Users, host::ReportFormat::Csv,
     "\xEF\xBB\xBFuser,key,a_adi,a_mod,a_bor,a_veronly\r\n"
     "ANA,'=CMD,0,0,0,0\r\nANA,X,0,0,0,0\r\nANA,ZAPLO,0,0,0,0\r\n"
     "JOS\xC3\x89 MU\xC3\x91OZ,KOVE:TREEAPP,1,0,1,0\r\n"},
    {"GroupsText", host::ReportBy::Groups, host::ReportFormat::Text,
     "group  procedure  control  answer  meaning\n"
     "ADM    P          ?B1      1D      Deshabilitado\n"
     "ADM    P          ?B2      0       Sin restricci\xC3\xB3n\n"
     "OPE\n"},
    {"GroupsCsv", host::ReportBy::Groups, host::ReportFormat::Csv,
     "\xEF\xBB\xBFgroup,procedure,control,answer,meaning\r\n"
     "ADM,P,?B1,1D,Deshabilitado\r\nADM,P,?B2,0,Sin restricci\xC3\xB3n\r\n"
     "OPE,,,,\r\n"},
};

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, ListsTheStoresRights) {
  const ReportCase& c = GetParam();
  TempFolder folder;
  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  wek40::copyTextIntoStore(folder.write("r.ini", reportRights).string(), store);
  EXPECT_EQ(host::rightsReport(wek40::storeRights(store), c.by, c.format), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rights, Report, testing::ValuesIn(reportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A quote is doubled inside quotes, a comma or a blank at an end is quoted, a
// control character is escaped in both forms.
TEST(ReportFields, QuotesAndEscapes) {
  wek40::StoreRights rights;
  rights.keys.push_back({"A\"B", "K\x1B[2J", 0, 0, 0, 0});
  rights.controls.push_back({"G,H", "P", "C", "2 ", "Sin restricci\xF3n"});
  rights.groups.push_back("G,H");
  EXPECT_EQ(host::rightsReport(rights, host::ReportBy::Groups, host::ReportFormat::Csv),
            "\xEF\xBB\xBFgroup,procedure,control,answer,meaning\r\n"
            "\"G,H\",P,C,\"2 \",Sin restricci\xC3\xB3n\r\n");
  EXPECT_EQ(host::rightsReport(rights, host::ReportBy::Users, host::ReportFormat::Csv),
            "\xEF\xBB\xBFuser,key,a_adi,a_mod,a_bor,a_veronly\r\n\"A\"\"B\",K\\x1B[2J,0,0,0,0\r\n");
  EXPECT_EQ(host::rightsReport(rights, host::ReportBy::Users, host::ReportFormat::Text),
            "user  key       a_adi  a_mod  a_bor  a_veronly\nA\"B   K\\x1B[2J  0      0      0      0\n");
}

}  // namespace
