// The levels the menu's overrides hand back to the library's loop. The loop treats
// 5 and 0 alike for these events, so a manager derived from the menu's keeps what
// each override returned.
#include <atomic>

#include "denta/session.hpp"
#include "menu_fixture.hpp"
#include "rt/events.hpp"
#include "wl/levels.hpp"

namespace menutest {
namespace {

constexpr int none = -1;

struct Levels {
  std::atomic<int> accepted{none};  // of the last Accepted event of ?List1
  std::atomic<int> alertKey{none};  // of the last alerted key
};

class LevelRecorder : public kove::MenuWindowManager {
 public:
  LevelRecorder(kove::MenuLocals& loc, Levels& levels) : MenuWindowManager(loc), levels_(levels) {}

  BYTE TakeAccepted() override {
    const BYTE level = MenuWindowManager::TakeAccepted();
    if (rt::ACCEPTED() == kove::field::List1) levels_.accepted = level;
    return level;
  }
  BYTE TakeWindowEvent() override {
    const BYTE level = MenuWindowManager::TakeWindowEvent();
    if (rt::EVENT() == rt::event::AlertKey) levels_.alertKey = level;
    return level;
  }

 private:
  Levels& levels_;
};

class MenuLevels : public MenuTest {
 protected:
  int openRecorded() {
    return openMenu(0, [this](kove::MenuLocals& loc) { return std::make_unique<LevelRecorder>(loc, levels); });
  }
  void pressAndIdle(int id, int key) {
    user.pressKey(id, key);
    user.waitIdle(id);
  }

  Levels levels;
};

struct SecurityCase {
  const char* name;
  std::string_view rights;
  int answer;  // 0: the box closed without a button
  int level;
};

class SecurityDefinitionLevel : public MenuLevels, public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(SecurityDefinitionLevel, IsFiveOnlyWhereTheMenuEndsItItself) {
  useRights(GetParam().rights);
  const int id = openRecorded();
  user.answerNextMessage(GetParam().answer);
  pressAndIdle(id, rt::key::AltF12);
  EXPECT_EQ(levels.alertKey, GetParam().level);
  EXPECT_TRUE(calls("WEK045").empty());
  closeMenu(id);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SecurityDefinitionLevel,
    ::testing::Values(SecurityCase{"Cancel", everyRight, rt::button::Cancel, wl::level::Notify},
                      SecurityCase{"YesWithoutTheRightToWek045", menuOnly, rt::button::Yes, wl::level::Notify},
                      SecurityCase{"ClosedWithoutAButton", everyRight, 0, wl::level::Benign},
                      SecurityCase{"AnswerTheBoxDoesNotOffer", everyRight, rt::button::No, wl::level::Benign}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuLevels, SecurityDefinitionDoneIsTheLibrarysLevel) {
  const int id = openRecorded();
  user.answerNextMessage(rt::button::Yes);
  user.pressKey(id, rt::key::AltF12);
  user.close(user.waitForWindow("WEK045"));
  user.waitIdle(id);
  EXPECT_EQ(calls("WEK045").size(), 1u);
  EXPECT_EQ(levels.alertKey, wl::level::Benign);
  closeMenu(id);
}

TEST_F(MenuLevels, AltF11IsTheLibrarysLevel) {
  const int id = openRecorded();
  pressAndIdle(id, rt::key::AltF11);
  EXPECT_EQ(levels.alertKey, wl::level::Benign);
  closeMenu(id);
}

TEST_F(MenuLevels, TreeChoiceWithNoRowIsFiveAndDispatchesNothing) {
  const int id = openRecorded();
  // Accepted with no row selected, as the view may report it.
  rt::Event accepted;
  accepted.code = rt::event::Accepted;
  accepted.field = kove::field::List1;
  user.post(id, accepted);
  user.waitIdle(id);
  EXPECT_EQ(levels.accepted, wl::level::Notify);
  EXPECT_TRUE(calls("START").empty());
  EXPECT_EQ(WEK::SGAMODULO.get(), "");
  closeMenu(id);
}

TEST_F(MenuLevels, TreeChoiceOfARowIsTheLibrarysLevel) {
  const int id = openRecorded();
  chooseAndIdle(id, kove::field::List1, 1);  // a branch head: dispatched, nothing started
  EXPECT_EQ(levels.accepted, wl::level::Benign);
  EXPECT_EQ(control(id, kove::field::List1).selected, 1);
  closeMenu(id);
}

}  // namespace
}  // namespace menutest
