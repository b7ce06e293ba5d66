// The help branch and the close path.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "expected_tree.hpp"
#include "kove/tree_building.hpp"
#include "launch_fixture.hpp"
#include "modules/hup.hpp"
#include "rights_file.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::LaunchTest;
using Args = std::vector<std::string>;

// The key is sent to the dispatcher as written, while the procedure is the exact spelling expected
// in the journal, so the two may differ in letter case and trailing blanks.
struct HelpRow {
  const char* key;
  const char* procedure;
};

void PrintTo(const HelpRow& c, std::ostream* os) { *os << '"' << c.key << "\" starts " << c.procedure; }

class HelpStartTest : public LaunchTest, public ::testing::WithParamInterface<HelpRow> {};

TEST_P(HelpStartTest, StartsWithTheMenusNameAndStaysVisible) {
  const HelpRow& row = GetParam();
  // With this flag at '1' a started module option hides the menu, so the visible menu and the
  // empty NOTIFY list below show that the help branch ignores the flag.
  window->run([this](rt::Window&) { state.hidetree = '1'; });
  dispatch("Ayuda", row.key);

  const LONG thread = window->run([this](rt::Window&) { return state.thread; });
  ASSERT_NE(thread, 0);
  // The fourth argument sets this branch apart: the menu's own name is handed on, where a module
  // option's START entry has three arguments.
  EXPECT_EQ(journalArgs("START"),
            (std::vector<Args>{{row.procedure, "25000", std::to_string(thread), "Kove:TreeApp"}}));
  // The procedure runs on its own thread, so its PROC entry may come after dispatch has returned
  // and has to be waited for.
  EXPECT_TRUE(waitForEntry("PROC", {row.procedure, "Kove:TreeApp"}));
  closeProcedureWindow(row.procedure);
  EXPECT_FALSE(menuHidden());
  EXPECT_TRUE(journalArgs("NOTIFY").empty());
  // Only the module's own options mark the session's module.
  EXPECT_EQ(GLO::MODULO.get(), "XX");
  EXPECT_EQ(WEK::SGAMODULO.get(), "antes");
}

INSTANTIATE_TEST_SUITE_P(Rows, HelpStartTest,
                         ::testing::Values(HelpRow{"HUP:BRWTHY", "Hup:BrwTHY"},
                                           HelpRow{"HUP:TREEAYUDA", "Hup:TreeAyuda"},
                                           HelpRow{"hup:treeayuda   ", "Hup:TreeAyuda"}),
                         testing_support::CaseName{});

TEST_F(LaunchTest, HelpKeyOutsideTheTableLeavesTheThreadAlone) {
  // Any value but 0 serves here: the module's own branch sets the thread to 0 for an unknown key,
  // and the same reset here would show.
  window->run([this](rt::Window&) { state.thread = 77; });
  dispatch("AYUDA", "AYUDASDELSISTEMA");
  EXPECT_EQ(window->run([this](rt::Window&) { return state.thread; }), 77);
  EXPECT_TRUE(journalArgs("START").empty());
  EXPECT_TRUE(journalArgs("Hup:GenAyuda").empty());
}

TEST_F(LaunchTest, GenerateHelpReceivesTheWholeTree) {
  const testing_support::TempFolder folder;
  Hup::setHelpFolder(folder.path());
  const testing_support::RightsFile rights(testing_support::allTreeRights);
  // Building, fetching and choosing share one call because tree and state belong to the window's
  // thread; the checks get copies of the record count and thread number.
  const auto after = window->run([this](rt::Window& w) {
    state.thread = 77;
    state.hidetree = '1';
    kove::BuildMenuTree(tree, ' ');
    tree.get(30);  // "Generar Ayuda sobre...", as the menu fetches it when chosen
    kove::DispatchNode(tree, w, state);
    return std::make_pair(tree.records(), state.thread);
  });
  Hup::setHelpFolder({});

  const auto calls = journalArgs("Hup:GenAyuda");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 4u);
  EXPECT_EQ(calls[0][0], "Kove:TreeApp");
  EXPECT_EQ(calls[0][1], "Sistema de Hojas de Vida");
  EXPECT_EQ(calls[0][2], "30");
  // The outline lists the menu's own nodes, the last one included.
  std::ifstream outline(calls[0][3]);
  std::string line, last;
  std::getline(outline, line);
  EXPECT_EQ(line, "Sistema de Hojas de Vida");
  while (std::getline(outline, line)) last = line;
  // The outline pads the node number to three digits, so record 30 is looked for as 030.
  EXPECT_NE(last.find("030 Generar Ayuda sobre..."), std::string::npos) << last;

  EXPECT_EQ(after.first, 30u);
  EXPECT_EQ(after.second, 77);
  EXPECT_TRUE(journalArgs("START").empty());
  EXPECT_FALSE(menuHidden());
}

class SalirTest : public LaunchTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SalirTest, ClosesTheMenuWhateverTheKey) {
  dispatch(GetParam(), "ZAPLO");
  // The close is carried out on the window's thread, so the events are read only after it has
  // finished.
  user.waitForClose(window->id());
  const auto taken = window->events();
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back().code, rt::event::CloseWindow);
  EXPECT_TRUE(journalArgs("START").empty());
  EXPECT_TRUE(journalArgs("RUN").empty());
}

INSTANTIATE_TEST_SUITE_P(Spellings, SalirTest, ::testing::Values("Salir", "SALIR", "salir     "),
                         testing_support::CaseName{});

}  // namespace
