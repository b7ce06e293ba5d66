// Choosing an option in the tree or in the list of option texts.
#include <cstdint>
#include <filesystem>

#include "denta/session.hpp"
#include "menu_fixture.hpp"
#include "rt/events.hpp"
#include "rt/window.hpp"

namespace menutest {
namespace {

using namespace std::chrono_literals;
using kove::field::Exact;
using kove::field::List1;
using kove::field::List2;

using Args = std::vector<std::vector<std::string>>;

// Property number looked up in the menu window's snapshot. The tests expect 10 under it after a
// module option is chosen, and 0 when the tree was accepted with no row.
constexpr int choiceMark = 0x7C86;

// The first match wins. A property that was never set reads as 0, so a check against 0 cannot tell
// an absent property from one set to zero.
LONG propertyOf(const std::vector<std::pair<int, LONG>>& properties, int property) {
  for (const auto& [p, v] : properties) {
    if (p == property) return v;
  }
  return 0;
}

// Waits until the procedure has begun on its thread; its START entry.
std::vector<std::string> startedProcedure(std::string_view name) {
  // A wait that times out after 10 seconds records a failure but does not stop the test, because
  // this function has to return a value. The caller then goes on with whatever START entry there
  // is.
  EXPECT_TRUE(rt::journal().waitFor(
      [&](const auto& entries) {
        for (const auto& e : entries) {
          // The emptiness check comes first because args[0] on an entry without arguments would be
          // undefined.
          if (e.call == "PROC" && !e.args.empty() && e.args[0] == name) return true;
        }
        return false;
      },
      10s))
      << name << " did not run";
  const auto starts = rt::journal().entries("START");
  // Takes the newest START whatever procedure it names, so call this after each choice and before
  // making the next one. With no START at all the result is empty, and a caller's at() then
  // throws.
  return starts.empty() ? std::vector<std::string>{} : starts.back().args;
}

struct OptionCase {
  LONG row;
  const char* procedure;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failure messages then show the procedure instead of raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.procedure; }

class ModuleOption : public MenuTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ModuleOption, ChosenInTheTreeStartsItsProcedureOnAThreadOfItsOwn) {
  const int id = openMenu();
  chooseAndIdle(id, List1, GetParam().row);
  const auto start = startedProcedure(GetParam().procedure);
  // Exactly three arguments: procedure, 25000 and thread. The help options further down carry a
  // fourth. ASSERT stops here so that the indexing below stays within range.
  ASSERT_EQ(start.size(), 3u);
  EXPECT_EQ(start[0], GetParam().procedure);
  EXPECT_EQ(start[1], "25000");
  // START journals thread 0 when no thread could be made, so any other value means that one was.
  EXPECT_NE(start[2], "0");
  EXPECT_EQ(calls("START").size(), 1u);
  EXPECT_EQ(GLO::MODULO.get(), "TR");
  EXPECT_EQ(WEK::SGAMODULO.get(), "Hojasdevida");
  // The menu stays shown (the hide-tree flag is off), with the chosen row selected.
  EXPECT_FALSE(shown(id).hidden);
  EXPECT_EQ(control(id, List1).selected, GetParam().row);
  EXPECT_EQ(propertyOf(shown(id).properties, choiceMark), 10);
  // Ends the test only once the procedure has its window up, not while its thread is still opening
  // it.
  user.waitForWindow(GetParam().procedure);
}

// Rows 9, 10 and 14 are left out because they are branch heads, which start nothing and have a
// test of their own. Cases are named by row, as in Row5, since a procedure name holds a colon and
// GoogleTest names may not.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ModuleOption,
    ::testing::Values(OptionCase{5, "Rave:SlcEMP"}, OptionCase{6, "Rave:BrwOFI"}, OptionCase{7, "Niro:BrwOFIOHA"},
                      OptionCase{8, "Niro:BrwOFIOHAV"}, OptionCase{11, "Ravex:WinRptHJV"},
                      OptionCase{12, "Nirox:WinClaHJV"}, OptionCase{13, "Nirox:WinRptOID"},
                      OptionCase{15, "Pek4:BrwTET"}, OptionCase{16, "Pek4:BrwITT"}, OptionCase{17, "Pek4:BrwHAB"},
                      OptionCase{18, "Velta:BrwHABT"}, OptionCase{19, "Velta:BrwRFM"},
                      OptionCase{20, "Pek3:BrwMTR"}, OptionCase{21, "Gon:BrwDCT"}, OptionCase{22, "Velta:BrwEPRX"},
                      OptionCase{23, "Rave:BrwIDD"}, OptionCase{24, "Rave:BrwRIS"}, OptionCase{25, "Rave:BrwAGR"},
                      OptionCase{26, "Velta:BrwCURCHA"}),
    [](const auto& info) { return "Row" + std::to_string(info.param.row); });

// A choice wakes the menu's thread once: Enter is one event, a double click's
// selection and accept come as one action.
enum class Gesture { Enter, DoubleClick };

struct ChoiceCase {
  Gesture gesture;
  LONG row;
  const char* procedure;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.procedure; }

class OneWakePerChoice : public MenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(OneWakePerChoice, FromTheEventToTheStartedProcedure) {
  const ChoiceCase& c = GetParam();
  const int id = openMenu();
  // The user first moves to a row away from the one chosen.
  user.selectRow(id, List1, 1);
  // Lets the wakes caused by this first move finish, so that they are not counted below.
  user.waitIdle(id);
  // Enter acts on the row already selected, so the row is selected beforehand and its wake falls
  // before the count starts. A double click needs no such step, as it brings its own selection.
  if (c.gesture == Gesture::Enter) {
    user.selectRow(id, List1, c.row);
    user.waitIdle(id);
  }
  const std::uint64_t before = rt::ownerWakes(id);
  if (c.gesture == Gesture::Enter) {
    user.pressKey(id, rt::key::Enter);
  } else {
    user.choose(id, List1, c.row);
  }
  startedProcedure(c.procedure);
  // The PROC entry comes from the procedure's thread and may appear while the menu is still
  // finishing the choice. The count is read only after the menu has gone idle.
  user.waitIdle(id);
  EXPECT_EQ(rt::ownerWakes(id) - before, 1u);
  EXPECT_EQ(calls("START").size(), 1u);
  EXPECT_EQ(control(id, List1).selected, c.row);
  user.waitForWindow(c.procedure);
}

INSTANTIATE_TEST_SUITE_P(Gestures, OneWakePerChoice,
                         ::testing::Values(ChoiceCase{Gesture::Enter, 6, "Rave:BrwOFI"},
                                           ChoiceCase{Gesture::DoubleClick, 6, "Rave:BrwOFI"},
                                           ChoiceCase{Gesture::Enter, 15, "Pek4:BrwTET"},
                                           ChoiceCase{Gesture::DoubleClick, 15, "Pek4:BrwTET"}),
                         [](const auto& info) {
                           return std::string(info.param.gesture == Gesture::Enter ? "Enter" : "DoubleClick") +
                                  "Row" + std::to_string(info.param.row);
                         });

TEST_F(MenuTest, HeadsOfTheModulesBranchStartNothingButStayChosen) {
  const int id = openMenu();
  for (LONG head : {3, 4, 9, 10, 14}) {
    // Cleared on each pass, so that TR can only come from choosing this head and not from the one
    // before.
    GLO::MODULO = "";
    chooseAndIdle(id, List1, head);
    EXPECT_EQ(GLO::MODULO.get(), "TR") << head;
    EXPECT_EQ(control(id, List1).selected, head);
  }
  chooseAndIdle(id, List1, 27);  // the help branch head
  EXPECT_TRUE(calls("START").empty());
  EXPECT_TRUE(calls("RUN").empty());
  closeMenu(id);
}

TEST_F(MenuTest, AcceptingTheTreeWithNoRowSelectedDoesNothing) {
  const int id = openMenu();
  // The event is posted by hand because the user's choose always names a row, and this case needs
  // an accept without one.
  rt::Event accepted;
  accepted.code = rt::event::Accepted;
  accepted.field = List1;
  user.post(id, accepted);
  user.waitIdle(id);
  EXPECT_TRUE(calls("START").empty());
  EXPECT_TRUE(calls("RUN").empty());
  EXPECT_EQ(GLO::MODULO.get(), "");
  EXPECT_EQ(control(id, List1).selected, 0);
  EXPECT_EQ(propertyOf(shown(id).properties, choiceMark), 0);
  closeMenu(id);
}

TEST_F(MenuTest, HelpOptionsStartWithTheMenusNameAndNeverHideIt) {
  // Set so that a module option would hide the menu, which makes the check that it stays shown
  // meaningful.
  WEK::OCULTAARBOL = "1";
  const int id = openMenu();
  chooseAndIdle(id, List1, 28);
  EXPECT_EQ(startedProcedure("Hup:BrwTHY").at(3), "Kove:TreeApp");
  chooseAndIdle(id, List1, 29);
  EXPECT_EQ(startedProcedure("Hup:TreeAyuda").at(3), "Kove:TreeApp");
  EXPECT_FALSE(shown(id).hidden);
  // Hiding would have added a second NOTIFY.
  EXPECT_EQ(calls("NOTIFY").size(), 1u);  // only that the menu opened
}

TEST_F(MenuTest, GeneratingHelpHandsTheWholeTreeOverOnTheMenusThread) {
  const int id = openMenu();
  chooseAndIdle(id, List1, 30);
  const auto generated = calls("Hup:GenAyuda");
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].at(0), "Kove:TreeApp");
  EXPECT_EQ(generated[0].at(1), "Sistema de Hojas de Vida");
  EXPECT_EQ(generated[0].at(2), "30");
  EXPECT_TRUE(std::filesystem::exists(generated[0].at(3)));
  // The call is journaled under the menu window's own thread, so it ran there directly and not
  // through START.
  EXPECT_EQ(rt::journal().entries("Hup:GenAyuda")[0].thread, shown(id).thread);
  closeMenu(id);
}

TEST_F(MenuTest, BothAdministrationNodesRunTheProgramWithTheSignOnAndNoPasswordInTheJournal) {
  const int id = openMenu();
  chooseAndIdle(id, List1, 1);
  chooseAndIdle(id, List1, 2);
  const auto runs = calls("RUN");
  ASSERT_EQ(runs.size(), 2u);
  for (const auto& run : runs) {
    ASSERT_GE(run.size(), 3u);
    EXPECT_EQ(run[0], "ZaPLO.exe");
    EXPECT_EQ(run[1], "ana,***,2,ADM,ACME");
    EXPECT_EQ(run[2], "nowait");
  }
  // Looks through the arguments of every journal entry, not just RUN's, so the text turning up
  // under another call fails as well.
  for (const auto& e : rt::journal().entries()) {
    for (const auto& a : e.args) EXPECT_EQ(a.find("s3cr3t"), std::string::npos) << e.call;
  }
  closeMenu(id);
}

TEST_F(MenuTest, SignOnKeepsABlankForAnEmptyStep) {
  WEK::PASO = "";
  const int id = openMenu();
  chooseAndIdle(id, List1, 1);
  ASSERT_EQ(calls("RUN").size(), 1u);
  // Compared with the run above, the 2 in third place becomes one blank, so the sign-on still has
  // five comma-separated parts.
  EXPECT_EQ(calls("RUN")[0].at(1), "ana,***, ,ADM,ACME");
  closeMenu(id);
}

TEST_F(MenuTest, HideTreeFlagHidesTheMenuAfterAStartAndEvent99999ShowsItAgain) {
  WEK::OCULTAARBOL = "1";
  const int id = openMenu();
  chooseAndIdle(id, List1, 6);
  const auto start = startedProcedure("Rave:BrwOFI");
  EXPECT_TRUE(shown(id).hidden);
  // The last NOTIFY is the one for hiding. Its third argument is the thread that START has just
  // journaled, which ties the hidden menu to the procedure it started.
  EXPECT_EQ(calls("NOTIFY").back(), (std::vector<std::string>{"2", "1", start.at(2)}));
  // A hidden menu keeps its tree and its selection, and goes on taking events.
  EXPECT_EQ(control(id, List1).selected, 6);
  postAndIdle(id, 99999);
  EXPECT_FALSE(shown(id).hidden);
  EXPECT_EQ(control(id, List1).selected, 6);
}

struct HideFlagCase {
  const char* name;
  const char* ocultaArbol;
  bool hides;
};

class HideTreeFlag : public MenuTest, public ::testing::WithParamInterface<HideFlagCase> {};

// Only the first character of WEK:OCULTAARBOL counts.
TEST_P(HideTreeFlag, HidesTheMenuOnlyWhenItBeginsWithOne) {
  WEK::OCULTAARBOL = GetParam().ocultaArbol;
  const int id = openMenu();
  chooseAndIdle(id, List1, 6);
  startedProcedure("Rave:BrwOFI");
  EXPECT_EQ(shown(id).hidden, GetParam().hides);
  // One NOTIFY for the opening, plus one more only when the menu hides.
  EXPECT_EQ(calls("NOTIFY").size(), GetParam().hides ? 2u : 1u);
}

// 10 and 1abc begin with 1 and hide the menu. In 01 and in a blank followed by 1, the 1 comes
// second, so the menu stays shown.
INSTANTIATE_TEST_SUITE_P(Values, HideTreeFlag,
                         ::testing::Values(HideFlagCase{"OneThenZero", "10", true},
                                           HideFlagCase{"OneThenLetters", "1abc", true},
                                           HideFlagCase{"ZeroThenOne", "01", false},
                                           HideFlagCase{"BlankThenOne", " 1", false},
                                           HideFlagCase{"Two", "2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, PickingFromTheListOfTextsExpandsAndSelectsTheSameNodeInTheTree) {
  const int id = openMenu();
  chooseAndIdle(id, List2, 6);
  EXPECT_EQ(control(id, List1).selected, 6);
  const auto levels = treeLevels(id);
  // A tree whose levels are all above zero counts as fully expanded.
  EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](LONG l) { return l > 0; }));
  EXPECT_TRUE(calls("START").empty());
  closeMenu(id);
}

TEST_F(MenuTest, PickingFromTheListOfTextsWithExactamenteStartsTheOptionExactlyOnce) {
  const int id = openMenu();
  user.tick(id, Exact, true);
  // The tick has to be handled before the pick, because without it a pick only selects the node,
  // as the test above shows.
  user.waitIdle(id);
  chooseAndIdle(id, List2, 6);
  startedProcedure("Rave:BrwOFI");
  // Gives a second, unwanted start time to reach the journal before the entries are compared.
  user.waitIdle(id);
  // The thread number differs from run to run, so it is copied from the entry itself. The
  // comparison still fixes the count at one, the procedure and the 25000.
  EXPECT_EQ(calls("START"), (Args{{"Rave:BrwOFI", "25000", calls("START").at(0).at(2)}}));
  EXPECT_EQ(control(id, List1).selected, 6);
  user.waitForWindow("Rave:BrwOFI");
}

}  // namespace
}  // namespace menutest
