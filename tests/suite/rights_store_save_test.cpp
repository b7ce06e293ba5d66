// Control rights as the security definition reads and saves them.
#include <string>
#include <vector>

#include "store_fixture.hpp"

namespace {

using suite_test::Backend;
using suite_test::RightsTest;
using suite_test::StoreTest;
using Groups = std::vector<std::string>;

constexpr std::string_view rights =
    "[user ana]\nallow = ZAPLO\n[procedure Kove:TreeApp]\ncontrol = ?Button1, ope, 1D\n"
    "control = ?Button7, ADM, \"1 \"\n";

class ControlRights : public StoreTest {};

TEST_P(ControlRights, SavedAnswersAreWhatTheNextQuestionsGet) {
  loadAs(rights);
  wek40::saveControlRights("kove:treeapp", "Adm ", {{"?button8", "2X"}, {"?Button7", "0 "}});
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "2X");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button7", "ADM"), "0 ");
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?BUTTON8", "adm"), "2X");
  // Left alone: the other group, and the rights of users.
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "OPE"), "1D");
  EXPECT_NE(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

TEST_P(ControlRights, ControlAnswerIsNotJournaled) {
  loadAs(rights);
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?Button1", "OPE"), "1D");
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?Button4", "OPE"), "0 ");
  EXPECT_TRUE(rt::journal().entries("LEERSCC").empty());
}

TEST_P(ControlRights, ABadAnswerSavesNoneOfThem) {
  loadAs(rights);
  EXPECT_THROW(wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button8", "1D"}, {"?Button1", "1DX"}}),
               wek40::RightsStoreError);
  EXPECT_THROW(wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button8", "1D"}, {"  ", "1D"}}),
               wek40::RightsStoreError);
  EXPECT_THROW(wek40::saveControlRights("Kove:TreeApp", " ", {{"?Button8", "1D"}}), wek40::RightsStoreError);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "0 ");
  EXPECT_EQ(wek40::controlGroups(), (Groups{"ADM", "OPE"}));
}

TEST_P(ControlRights, GroupsAreSortedAndGrowWithASave) {
  loadAs(rights);
  EXPECT_EQ(wek40::controlGroups(), (Groups{"ADM", "OPE"}));
  wek40::saveControlRights("Kove:TreeApp", "aux", {});
  EXPECT_EQ(wek40::controlGroups(), (Groups{"ADM", "AUX", "OPE"}));
}

INSTANTIATE_TEST_SUITE_P(Local, ControlRights, testing::Values(Backend::TextFile, Backend::StoreFile),
                         suite_test::backendName);
INSTANTIATE_TEST_SUITE_P(Postgres, ControlRights, testing::Values(Backend::Server),
                         suite_test::backendName);

class SavedControlRights : public StoreTest {};

TEST_P(SavedControlRights, OutliveTheStoreBeingOpened) {
  loadAs(rights);
  wek40::saveControlRights("Kove:TreeApp", "OPE", {{"?Button1", "2X"}});
  wek40::unloadRights();
  wek40::loadRightsStore(store());
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "OPE"), "2X");
}

INSTANTIATE_TEST_SUITE_P(Local, SavedControlRights, testing::Values(Backend::StoreFile),
                         suite_test::backendName);
INSTANTIATE_TEST_SUITE_P(Postgres, SavedControlRights, testing::Values(Backend::Server),
                         suite_test::backendName);

TEST_F(RightsTest, SavingWithNothingLoadedIsRefused) {
  EXPECT_THROW(wek40::saveControlRights("Kove:TreeApp", "ADM", {{"?Button8", "1D"}}),
               wek40::RightsStoreError);
  EXPECT_THROW(wek40::controlGroups(), wek40::RightsStoreError);
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?Button8", "ADM"), "1 ");
}

}  // namespace
