// Options of the module's own branch: the procedure table, the heads, hiding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "launch_fixture.hpp"

namespace {

using testing_support::LaunchTest;
using Args = std::vector<std::string>;

// The expected name is spelled out beside the key because it can't be had from the key:
// RAVE:SLCEMP has to start Rave:SlcEMP, in mixed case.
struct TableRow {
  const char* key;
  const char* procedure;
};

void PrintTo(const TableRow& c, std::ostream* os) { *os << c.key; }

class ProcedureTableTest : public LaunchTest, public ::testing::WithParamInterface<TableRow> {};

TEST_P(ProcedureTableTest, StartsTheProcedureOnASmallStack) {
  const TableRow& row = GetParam();
  window->run([this](rt::Window&) { state.hidetree = ' '; });
  dispatch("Hojas de Vida", row.key);

  // The dispatcher leaves the new thread's number in state, which is read on the window's thread
  // like every other access to it; 0 would mean that nothing started.
  const LONG thread = window->run([this](rt::Window&) { return state.thread; });
  ASSERT_NE(thread, 0);
  // Comparing the whole list also proves that there was one start and that no menu name follows
  // the thread number, unlike in the help branch.
  EXPECT_EQ(journalArgs("START"), (std::vector<Args>{{row.procedure, "25000", std::to_string(thread)}}));
  // SetUp left "XX" and "antes" in these two, so the values found here were written by this
  // dispatch.
  EXPECT_EQ(GLO::MODULO.get(), "TR");
  EXPECT_EQ(WEK::SGAMODULO.get(), "Hojasdevida");
  // The procedure that runs is the one the row names.
  EXPECT_TRUE(waitForEntry("PROC", {row.procedure}));
  // TearDown expects all threads to end within ten seconds, so each test closes the window of the
  // procedure it started.
  closeProcedureWindow(row.procedure);
  EXPECT_FALSE(menuHidden());
  EXPECT_TRUE(journalArgs("NOTIFY").empty());
}

// NIRO:BRWOFIOHA is also the beginning of NIRO:BRWOFIOHAV, and each must start its own procedure,
// so a lookup that compared only beginnings could fail here.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProcedureTableTest,
    ::testing::Values(TableRow{"RAVE:SLCEMP", "Rave:SlcEMP"}, TableRow{"RAVE:BRWOFI", "Rave:BrwOFI"},
                      TableRow{"RAVEX:WINRPTHJV", "Ravex:WinRptHJV"}, TableRow{"RAVE:BRWIDD", "Rave:BrwIDD"},
                      TableRow{"RAVE:BRWRIS", "Rave:BrwRIS"}, TableRow{"RAVE:BRWAGR", "Rave:BrwAGR"},
                      TableRow{"VELTA:BRWEPRX", "Velta:BrwEPRX"},
                      TableRow{"NIROX:WINCLAHJV", "Nirox:WinClaHJV"},
                      TableRow{"NIROX:WINRPTOID", "Nirox:WinRptOID"},
                      TableRow{"VELTA:BRWCURCHA", "Velta:BrwCURCHA"},
                      TableRow{"NIRO:BRWOFIOHA", "Niro:BrwOFIOHA"}, TableRow{"PEK4:BRWTET", "Pek4:BrwTET"},
                      TableRow{"PEK4:BRWITT", "Pek4:BrwITT"}, TableRow{"VELTA:BRWHABT", "Velta:BrwHABT"},
                      TableRow{"PEK4:BRWHAB", "Pek4:BrwHAB"}, TableRow{"VELTA:BRWRFM", "Velta:BrwRFM"},
                      TableRow{"PEK3:BRWMTR", "Pek3:BrwMTR"}, TableRow{"GON:BRWDCT", "Gon:BrwDCT"},
                      TableRow{"NIRO:BRWOFIOHAV", "Niro:BrwOFIOHAV"}),
                         testing_support::CaseName{});

struct SpellingCase {
  const char* module;
  const char* key;
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
  *os << "module \"" << c.module << "\", key \"" << c.key << '"';
}

class SpellingTest : public LaunchTest, public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(SpellingTest, LetterCaseAndTrailingBlanksNeverCount) {
  dispatch(GetParam().module, GetParam().key);
  // A fatal check, because the next line indexes the first entry and the list is empty when a
  // spelling isn't recognised.
  ASSERT_EQ(journalArgs("START").size(), 1u);
  EXPECT_EQ(journalArgs("START")[0][0], "Rave:BrwOFI");
  closeProcedureWindow("Rave:BrwOFI");
}

INSTANTIATE_TEST_SUITE_P(Keys, SpellingTest,
                         ::testing::Values(SpellingCase{"Hojas de Vida", "rave:brwofi"},
                                           SpellingCase{"HOJAS DE VIDA    ", "Rave:BrwOFI       "},
                                           SpellingCase{"hojas de vida", "RAVE:BRWOFI"}),
                         testing_support::CaseName{});

class HeadTest : public LaunchTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeadTest, KeysOutsideTheTableStartNothingButMarkTheModule) {
  // Both values are set against the expected result: 77 must become 0, and the '1' would hide the
  // menu if hiding didn't also depend on a started thread.
  window->run([this](rt::Window&) {
    state.thread = 77;
    state.hidetree = '1';
  });
  dispatch("Hojas de Vida", GetParam());
  EXPECT_EQ(window->run([this](rt::Window&) { return state.thread; }), 0);
  EXPECT_EQ(GLO::MODULO.get(), "TR");
  EXPECT_EQ(WEK::SGAMODULO.get(), "Hojasdevida");
  EXPECT_TRUE(journalArgs("START").empty());
  // No thread started: the menu stays and thread 1 hears nothing.
  EXPECT_FALSE(menuHidden());
  EXPECT_TRUE(journalArgs("NOTIFY").empty());
}

// The last key is a valid one with a blank in front. Trailing blanks are ignored but a leading one
// counts, so it matches no row and starts nothing.
INSTANTIATE_TEST_SUITE_P(Keys, HeadTest,
                         ::testing::Values("HOJAS DE VIDA", "?TRANSACCIONES", "?CONSULTAS", "?INFORMES",
                                           "?REGISTRO", " RAVE:SLCEMP"),
                         testing_support::CaseName{});

// Holds one value of the flag and whether the menu should be hidden after a successful start.
struct HideCase {
  char hidetree;
  bool hides;
};

void PrintTo(const HideCase& c, std::ostream* os) { *os << "hidetree '" << c.hidetree << '\''; }

class HideTreeTest : public LaunchTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideTreeTest, HidesAndTellsThreadOneOnlyWhenAsked) {
  window->run([this](rt::Window&) { state.hidetree = GetParam().hidetree; });
  dispatch("Hojas de Vida", "GON:BRWDCT");
  const LONG thread = window->run([this](rt::Window&) { return state.thread; });
  ASSERT_NE(thread, 0);
  // dispatch has already returned from the window's thread, so hiding is complete by now and needs
  // no waiting.
  EXPECT_EQ(menuHidden(), GetParam().hides);
  if (GetParam().hides) {
    // The last argument is the number of the thread just started, so the notice must be sent after
    // the start has yielded it.
    EXPECT_EQ(journalArgs("NOTIFY"), (std::vector<Args>{{"2", "1", std::to_string(thread)}}));
  } else {
    EXPECT_TRUE(journalArgs("NOTIFY").empty());
  }
  closeProcedureWindow("Gon:BrwDCT");
}

// Only '1' hides. The '2' row rules out a test for "anything but blank or zero".
INSTANTIATE_TEST_SUITE_P(Flags, HideTreeTest,
                         ::testing::Values(HideCase{'1', true}, HideCase{' ', false}, HideCase{'0', false},
                                           HideCase{'2', false}),
                         testing_support::CaseName{});

}  // namespace
