// The menu's buttons and the events that reach its window from outside.
#include "case_name.hpp"
#include "denta/session.hpp"
#include "menu_fixture.hpp"

namespace menutest {
namespace {

using namespace std::chrono_literals;
using kove::field::List1;

// The first entry with that number wins. A property that was never set reads as 0, so an expected
// 0 does not tell "not set" from "set to 0".
LONG propertyOf(const std::vector<std::pair<int, LONG>>& properties, int property) {
  for (const auto& [p, v] : properties) {
    if (p == property) return v;
  }
  return 0;
}

struct SizeCase {
  int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << 'x' << c.height; }

// Each parameter is a series of sizes applied one after another to the same open menu, so an error
// that builds up from one resize to the next would show.
class MenuResized : public MenuTest, public ::testing::WithParamInterface<std::vector<SizeCase>> {};

TEST_P(MenuResized, KeepsTheTreeNineUnitsNarrowerAndEightyNineShorterWithItsCornerInPlace) {
  const int id = openMenu();
  const rt::Rect before = control(id, List1).at;
  for (const SizeCase& s : GetParam()) {
    user.resize(id, s.width, s.height);
    user.waitIdle(id);
    const rt::Rect at = control(id, List1).at;
    // The size follows from the window alone: 300 x 400 gives a tree of 291 x 311, and 400 x 500
    // followed by 200 x 250 ends at 191 x 161. Even the definition's own 225 x 360 gives 216 x
    // 271, not the 217 x 295 that the definition states for the tree.
    EXPECT_EQ(at, (rt::Rect{before.x, before.y, s.width - 9, s.height - 89})) << s.width << "x" << s.height;
  }
  closeMenu(id);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuResized,
                         ::testing::Values(std::vector<SizeCase>{{300, 400}},
                                           std::vector<SizeCase>{{400, 500}, {200, 250}},
                                           std::vector<SizeCase>{{225, 360}}),
                         testing_support::CaseName{});

TEST_F(MenuTest, ExpandAndCollapseButtonsSetEverySign) {
  const int id = openMenu();
  user.press(id, kove::field::Button7);
  user.waitIdle(id);
  const auto expanded = treeLevels(id);
  EXPECT_TRUE(std::all_of(expanded.begin(), expanded.end(), [](LONG l) { return l > 0; }));
  user.press(id, kove::field::Button8);
  user.waitIdle(id);
  // Collapsing turns negative only the rows that have children, so a childless section keeps its
  // positive level.
  EXPECT_EQ(treeLevels(id)[0], -1);
  EXPECT_EQ(treeLevels(id)[8], 2);  // "Consultas", a section without options
  closeMenu(id);
}

TEST_F(MenuTest, UpButtonHidesTheMenuAndNotifiesTheHostAlsoBeforeAnyStart) {
  const int id = openMenu();
  user.press(id, kove::field::Button4);
  user.waitIdle(id);
  EXPECT_TRUE(shown(id).hidden);
  // Opening already sent a notification of its own, hence back(). The third value is the thread of
  // the last started option, "0" while none has been started.
  EXPECT_EQ(calls("NOTIFY").back(), (std::vector<std::string>{"2", "1", "0"}));
  // Event 99999 brings the hidden window back.
  postAndIdle(id, 99999);
  EXPECT_FALSE(shown(id).hidden);
  closeMenu(id);
}

TEST_F(MenuTest, UpButtonNamesTheThreadOfTheOptionStartedLast) {
  const int id = openMenu();
  chooseAndIdle(id, List1, 6);
  user.waitForWindow("Rave:BrwOFI");
  // A START entry holds the procedure, the stack size and the thread, in that order.
  const std::string thread = calls("START").at(0).at(2);
  user.press(id, kove::field::Button4);
  user.waitIdle(id);
  EXPECT_EQ(calls("NOTIFY").back(), (std::vector<std::string>{"2", "1", thread}));
}

TEST_F(MenuTest, UserDefinedButtonStartsTrekaWithoutForgettingTheLastOption) {
  const int id = openMenu();
  chooseAndIdle(id, List1, 6);
  // Kept before the button starts a second procedure, because the final check needs the thread of
  // row 6 and not that of Treka:BrwBAT.
  const std::string optionThread = calls("START").at(0).at(2);
  user.press(id, kove::field::Button1);
  user.waitIdle(id);
  const auto starts = calls("START");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].at(0), "Treka:BrwBAT");
  EXPECT_EQ(starts[1].at(1), "25000");
  user.waitForWindow("Treka:BrwBAT");
  user.press(id, kove::field::Button4);
  user.waitIdle(id);
  EXPECT_EQ(calls("NOTIFY").back().at(2), optionThread);
}

// The value goes into the shared long before the event, and the property is what 0x7C97 must hold
// afterwards. Any value other than zero gives 1, so -7 counts as set.
struct RaiseCase {
  const char* name;
  LONG value;
  LONG property;
};

void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.name; }

class MenuEvent1024 : public MenuTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(MenuEvent1024, SetsTheWindowAttributeOnlyWhenTheSharedLongIsSet) {
  const int id = openMenu();
  // The long has to be in place before the event is posted, since the menu looks at it while
  // handling the event.
  GLO::GLO::QVARIA.setLongAt(GLO::GLO::QVARIA_EVENT_LONG, GetParam().value);
  postAndIdle(id, 1024);
  EXPECT_EQ(propertyOf(shown(id).properties, 0x7C97), GetParam().property);
  closeMenu(id);
}

INSTANTIATE_TEST_SUITE_P(SharedLong, MenuEvent1024,
                         ::testing::Values(RaiseCase{"Zero", 0, 0}, RaiseCase{"One", 1, 1},
                                           RaiseCase{"Negative", -7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, OpeningSetsTheRuntimePropertiesAndTheButtonStyleForAnyCaseOfS) {
  // BOTON takes effect while a menu opens, so each value needs a menu of its own. Both cases of
  // the letter give the style values 16 and 19; with "N" they read as 0. The list's property is 10
  // whatever BOTON holds.
  for (const char* boton : {"s", "S", "N"}) {
    GLO::BOTON = boton;
    const int id = openMenu();
    const auto window = shown(id).properties;
    const bool styled = std::string(boton) != "N";
    EXPECT_EQ(propertyOf(window, 0x7A48), styled ? 16 : 0) << boton;
    EXPECT_EQ(propertyOf(window, 0x7A47), styled ? 19 : 0) << boton;
    EXPECT_EQ(propertyOf(control(id, List1).properties, 0x7CFD), 10);
    closeMenu(id);
  }
}

}  // namespace
}  // namespace menutest
