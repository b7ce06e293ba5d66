// Control-level rights on the five controls that the rights library may restrict.
#include "menu_fixture.hpp"
#include "wl/levels.hpp"

namespace menutest {
namespace {

// The order matters: the rights are expected to be asked for in this order, and the security
// definition gets the names joined in the same order.
const std::vector<std::string> fiveControls{"?Button1", "?loc:find", "?Button7", "?Button4", "?Button8"};
// Field numbers of the same controls in the window; the fields from 1 to 10 left out here are
// those checked as untouched.
const std::vector<int> fiveFields{1, 6, 8, 9, 10};

// Pairs one answer and the request the menu is opened with to the state expected of all five
// controls.
struct AnswerCase {
  const char* name;
  const char* answer;  // as the rights file writes it
  BYTE request;
  bool hidden, disabled;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class ControlRightsAnswer : public MenuTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ControlRightsAnswer, AppliesToEveryControlUnderRights) {
  const AnswerCase& c = GetParam();
  // The options = 1 line turns the questions per control on; with 0, as in the last test, none is
  // asked and the control lines have no effect.
  std::string rights = "[user ana]\nrights = Kove:TreeApp 1 0 0 0\n[procedure Kove:TreeApp]\noptions = 1\n";
  for (const auto& name : fiveControls) rights += "control = " + name + ", ADM, " + c.answer + "\n";
  useRights(rights);
  const int id = openMenu(c.request);
  for (int f : fiveFields) {
    EXPECT_EQ(control(id, f).hidden, c.hidden) << "field " << f;
    EXPECT_EQ(control(id, f).disabled, c.disabled) << "field " << f;
  }
  // The others are never touched.
  for (int f : {2, 3, 4, 5, 7}) EXPECT_FALSE(control(id, f).hidden || control(id, f).disabled) << f;
  const auto asked = calls("LEERSCC");
  // Exactly five questions, one per name; the fatal check also keeps the index into fiveControls
  // within range below.
  ASSERT_EQ(asked.size(), 5u);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].at(0), "HV");
    EXPECT_EQ(asked[i].at(1), "Kove:TreeApp");
    EXPECT_EQ(asked[i].at(2), fiveControls[i]);
    EXPECT_EQ(asked[i].at(3), "ADM");
  }
  closeMenu(id);
}

// A 1 acts under any request shown: with D in either case it disables, otherwise it hides, even
// when nothing follows it. A 2 disables only under Change and only when a non-blank character
// follows, so "2v" disables there while "2 " and "2" do nothing. With 0 the D has no effect.
INSTANTIATE_TEST_SUITE_P(
    Answers, ControlRightsAnswer,
    ::testing::Values(AnswerCase{"OneD", "1D", wl::request::None, false, true},
                      AnswerCase{"OneLowerD", "1d", wl::request::None, false, true},
                      AnswerCase{"OneBlank", "\"1 \"", wl::request::None, true, false},
                      AnswerCase{"OneAlone", "1", wl::request::None, true, false},
                      AnswerCase{"OneN", "1N", wl::request::None, true, false},
                      AnswerCase{"TwoXUnderChange", "2X", wl::request::Change, false, true},
                      AnswerCase{"TwoLowerUnderChange", "2v", wl::request::Change, false, true},
                      AnswerCase{"TwoXUnderInsert", "2X", wl::request::Insert, false, false},
                      AnswerCase{"TwoXUnderNone", "2X", wl::request::None, false, false},
                      AnswerCase{"TwoBlankUnderChange", "\"2 \"", wl::request::Change, false, false},
                      AnswerCase{"TwoAloneUnderChange", "2", wl::request::Change, false, false},
                      AnswerCase{"Zero", "0D", wl::request::Change, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, WithoutRightsPerControlNothingIsAskedAndTheFiveNamesAreStillListed) {
  // The control line would disable ?Button1 if it were read, so the untouched fields below show
  // that options = 0 wins over it.
  useRights("[user ana]\nallow = Kove:TreeApp, WEK045\n[procedure Kove:TreeApp]\noptions = 0\n"
            "control = ?Button1, ADM, 1D\n");
  const int id = openMenu();
  EXPECT_TRUE(calls("LEERSCC").empty());
  EXPECT_EQ(calls("LEERSPR").size(), 2u);
  for (int f : fiveFields) EXPECT_FALSE(control(id, f).hidden || control(id, f).disabled) << f;
  // The list handed to the security definition still holds the five names.
  user.answerNextMessage(rt::button::Yes);
  // The answer is lined up before the key is pressed, because the message this key brings up waits
  // for one before WEK045 can open.
  user.pressKey(id, rt::key::AltF12);
  const int security = user.waitForWindow("WEK045");
  ASSERT_EQ(calls("WEK045").size(), 1u);
  EXPECT_EQ(calls("WEK045")[0], (std::vector<std::string>{"?Button1,?loc:find,?Button7,?Button4,?Button8", "0"}));
  user.close(security);
  // The menu has to finish with the closed security window before it is told to close itself.
  user.waitIdle(id);
  closeMenu(id);
}

}  // namespace
}  // namespace menutest
