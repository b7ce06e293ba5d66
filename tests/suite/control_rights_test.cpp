// The control rights as the security definition reads and saves them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "rights_fixture.hpp"

namespace {

using suite_test::RightsTest;
using Groups = std::vector<std::string>;

constexpr std::string_view rights =
    "[procedure Kove:TreeApp]\noptions = 1\n"
    "control = ?Button1, ope, 1D\n"
    "control = ?Button7, ADM, \"1 \"\n";

std::string answer(std::string_view control, std::string_view group) {
  return wek40::controlAnswer("Kove:TreeApp", control, group);
}

std::string storeError(const std::function<void()>& call) {
  try {
    call();
  } catch (const wek40::RightsStoreError& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(RightsTest, ControlAnswersAreWhatLeersccAnswersWithoutAJournalEntry) {
  EXPECT_EQ(answer("?Button1", "OPE"), "1 ");  // nothing loaded: hidden
  load(rights);
  EXPECT_EQ(answer("?button1 ", "Ope"), "1D");
  EXPECT_EQ(answer("?Button1", "ADM"), "0 ");
  EXPECT_EQ(wek40::controlAnswer("Otro:Proc", "?Button7", "ADM"), "0 ");
  EXPECT_TRUE(rt::journal().entries().empty());
}

TEST_F(RightsTest, GroupsAreEveryGroupNamedSortedOnce) {
  load(rights);
  EXPECT_EQ(wek40::controlGroups(), (Groups{"ADM", "OPE"}));
  wek40::saveControlRights("Otro:Proc", "caja", {{"?Button1", "1 "}});
  EXPECT_EQ(wek40::controlGroups(), (Groups{"ADM", "CAJA", "OPE"}));
}

TEST_F(RightsTest, ASaveReplacesTheGroupsAnswersAndNoOther) {
  load(rights);
  wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button1", "2X"}, {"?Button7", "0 "}});
  EXPECT_EQ(answer("?Button1", "ADM"), "2X");
  EXPECT_EQ(answer("?Button7", "ADM"), "0 ");
  EXPECT_EQ(answer("?Button1", "OPE"), "1D");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "adm"), "2X");
  // The rest of the rights stay as loaded.
  EXPECT_EQ(wek40::LEERSPR("HV", "Kove:TreeApp"), "1");
}

struct RefusedSave {
  const char* name;
  const char* procedure;
  const char* group;
  std::vector<wek40::ControlRight> rights;
  const char* error;
};

void PrintTo(const RefusedSave& c, std::ostream* os) { *os << c.name; }

class RefusedSaveTest : public RightsTest, public testing::WithParamInterface<RefusedSave> {};

// A save refused for any of its answers writes none of them.
TEST_P(RefusedSaveTest, ChangesNothing) {
  const RefusedSave& c = GetParam();
  load(rights);
  EXPECT_EQ(storeError([&] { wek40::saveControlRights(c.procedure, c.group, c.rights); }), c.error);
  EXPECT_EQ(answer("?Button1", "ADM"), "0 ");
  EXPECT_EQ(answer("?Button7", "ADM"), "1 ");
  EXPECT_EQ(wek40::controlGroups(), (Groups{"ADM", "OPE"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSaveTest,
    testing::Values(
        RefusedSave{"AnswerTooLong", "Kove:TreeApp", "ADM", {{"?Button1", "1D"}, {"?Button7", "1DX"}},
                    "the answer for ?Button7 must be one or two characters"},
        RefusedSave{"EmptyAnswer", "Kove:TreeApp", "ADM", {{"?Button1", "1D"}, {"?Button7", ""}},
                    "the answer for ?Button7 must be one or two characters"},
        RefusedSave{"NamelessControl", "Kove:TreeApp", "ADM", {{"?Button1", "1D"}, {" ", "1D"}},
                    "a control without a name"},
        RefusedSave{"NoGroup", "Kove:TreeApp", "  ", {{"?Button1", "1D"}}, "no group named"},
        RefusedSave{"NoProcedure", "", "ADM", {{"?Button1", "1D"}}, "no procedure named"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RightsTest, WithoutARightsStoreNothingCanBeListedOrSaved) {
  const std::string error = "no rights store is loaded";
  EXPECT_EQ(storeError([] { wek40::controlGroups(); }), error);
  EXPECT_EQ(storeError([] { wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button1", "0 "}}); }), error);
  // And a refused save grants nothing.
  EXPECT_EQ(answer("?Button1", "ADM"), "1 ");
}

// Saves of several groups at once: each builds on the table the others left, so
// none is lost.
TEST_F(RightsTest, SavesAtTheSameTimeAreAllKept) {
  load(rights);
  const Groups groups{"G1", "G2", "G3", "G4"};
  constexpr int rounds = 50;
  std::vector<std::thread> savers;
  for (const std::string& group : groups) {
    savers.emplace_back([group] {
      for (int i = 0; i < rounds; ++i)
        wek40::saveControlRights("Kove:TreeApp", group, {{"?Button" + std::to_string(i), "1D"}});
    });
  }
  for (std::thread& t : savers) t.join();
  for (const std::string& group : groups) {
    for (int i = 0; i < rounds; ++i) EXPECT_EQ(answer("?Button" + std::to_string(i), group), "1D") << group << i;
  }
  EXPECT_EQ(answer("?Button1", "OPE"), "1D");
}

}  // namespace
