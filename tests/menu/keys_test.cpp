// The keys alerted on the menu: Alt+F12 (security definition) and Alt+F11.
#include "denta/session.hpp"
#include "menu_fixture.hpp"

namespace menutest {
namespace {

class MenuKeys : public MenuTest {
 protected:
  // Returns once the menu is idle again, so the checks that follow see what the key led to.
  void pressAndIdle(int id, int key) {
    user.pressKey(id, key);
    user.waitIdle(id);
  }
};

TEST_F(MenuKeys, AreAlertedOnTheOpenMenu) {
  const int id = openMenu();
  const auto keys = shown(id).alertedKeys;
  EXPECT_NE(std::find(keys.begin(), keys.end(), rt::key::AltF11), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), rt::key::AltF12), keys.end());
  closeMenu(id);
}

TEST_F(MenuKeys, SecurityDefinitionAsksFirstAndCancelChangesNothing) {
  const int id = openMenu();
  WEK::PROCESO = "Otro:Proceso";
  // The answer is queued before the key, because the box comes up while the key is being handled
  // and pressAndIdle waits for that handling to end.
  user.answerNextMessage(rt::button::Cancel);
  pressAndIdle(id, rt::key::AltF12);
  ASSERT_EQ(user.messages().size(), 1u);
  const rt::MessageRequest box = user.messages()[0].request;
  EXPECT_EQ(box.caption, "KOVE VERSION 4.0.7");
  EXPECT_EQ(box.text, "Define Seguridad en KOVE| para el Procedimiento :| ? Kove:TreeApp");
  EXPECT_EQ(box.icon, rt::icon::Information);
  EXPECT_EQ(box.buttons, rt::button::Yes | rt::button::Cancel);
  EXPECT_EQ(box.defaultButton, rt::button::Cancel);
  EXPECT_EQ(WEK::PROCESO.get().str(), "Otro:Proceso");
  EXPECT_TRUE(calls("WEK045").empty());
  closeMenu(id);
}

TEST_F(MenuKeys, SecurityDefinitionRefusedWithoutTheRightToWek045) {
  useRights(menuOnly);
  const int id = openMenu();
  WEK::PROCESO = "Otro:Proceso";
  user.answerNextMessage(rt::button::Yes);
  pressAndIdle(id, rt::key::AltF12);
  // Yes puts the menu's name in PROCESO even when WEK045 is then refused, unlike Cancel, which
  // leaves the old value.
  EXPECT_EQ(WEK::PROCESO.get().str(), "Kove:TreeApp");
  // Opening the menu has already checked rights, so the last entry is the one for WEK045; its
  // final 0 is the refusal.
  EXPECT_EQ(calls("O_VERIFI").back(), (std::vector<std::string>{"ana", "HV", "WEK045", "0"}));
  EXPECT_TRUE(calls("WEK045").empty());
  EXPECT_EQ(user.messages().size(), 1u);
  closeMenu(id);
}

TEST_F(MenuKeys, SecurityDefinitionOpensWek045WithTheFiveControlsOnTheMenusThread) {
  const int id = openMenu();
  user.answerNextMessage(rt::button::Yes);
  // No wait for idle here: WEK045 runs on the menu's own thread, so the key is not done with until
  // that window is closed.
  user.pressKey(id, rt::key::AltF12);
  const int security = user.waitForWindow("WEK045", "Seguridad: Kove:TreeApp");
  EXPECT_EQ(shown(security).thread, shown(id).thread);
  EXPECT_EQ(calls("WEK045"), (std::vector<std::vector<std::string>>{
                                 {"?Button1,?loc:find,?Button7,?Button4,?Button8", "0"}}));
  user.close(security);
  user.waitIdle(id);
  EXPECT_TRUE(user.isOpen(id));
  closeMenu(id);
}

TEST_F(MenuKeys, AltF11BringsTheTechnicalFileUnderTheFileSafeName) {
  const int id = openMenu();
  pressAndIdle(id, rt::key::AltF11);
  // The first argument has the colon replaced, Kove:TreeApp becoming Kove_TreeApp, while the last
  // keeps the name as it is.
  EXPECT_EQ(calls("O_TRAERTF"), (std::vector<std::vector<std::string>>{{"Kove_TreeApp", "HV", "KOVE", "Kove:TreeApp"}}));
  EXPECT_TRUE(user.messages().empty());
  closeMenu(id);
}

}  // namespace
}  // namespace menutest
