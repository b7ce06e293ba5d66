// Control rights defined through Alt+F12 take effect on the next menu opened for
// the group; the menu already open keeps what it applied when it opened.
#include "denta/session.hpp"
#include "menu_fixture.hpp"
#include "wl/levels.hpp"

namespace menutest {
namespace {

// Per-control checks on; group ADM named so the security definition offers it.
constexpr std::string_view rightsPerControl =
    "[user ana]\nrights = Kove:TreeApp 1 0 0 0\nallow = WEK045\n"
    "[procedure Kove:TreeApp]\noptions = 1\n"
    "control = ?Button8, ADM, \"0 \"\n"
    "control = ?Button4, OPE, 1D\n";

class SecurityDefinition : public MenuTest {
 protected:
  // Opens the security definition from a menu: Alt+F12, then Yes.
  int openDefinition(int menu) {
    user.answerNextMessage(rt::button::Yes);
    user.pressKey(menu, rt::key::AltF12);
    const int id = user.waitForWindow("WEK045");
    user.waitIdle(id);
    return id;
  }
  // Chooses a right for the control of that row of the security definition.
  void chooseRight(int id, int row, std::string_view text) {
    const int f = fieldOf(id, "?Derecho" + std::to_string(row));
    const auto rows = control(id, f).rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].text == text) chooseAndIdle(id, f, static_cast<LONG>(i + 1));
    }
    const LONG selected = control(id, f).selected;
    ASSERT_GE(selected, 1);
    ASSERT_LE(static_cast<std::size_t>(selected), rows.size());
    EXPECT_EQ(rows[static_cast<std::size_t>(selected - 1)].text, text);
  }
  void pressAndIdle(int id, std::string_view use) {
    user.press(id, fieldOf(id, use));
    user.waitIdle(id);
  }
  void expectShown(int menu, int f, bool hidden, bool disabled) {
    EXPECT_EQ(control(menu, f).hidden, hidden) << "field " << f;
    EXPECT_EQ(control(menu, f).disabled, disabled) << "field " << f;
  }
};

TEST_F(SecurityDefinition, SavedRightsApplyToTheNextMenuOfTheGroupOnly) {
  useRights(rightsPerControl);
  const int open = openMenu();
  const int definition = openDefinition(open);
  chooseRight(definition, 1, "Oculto");         // ?Button1
  chooseRight(definition, 3, "Deshabilitado");  // ?Button7
  pressAndIdle(definition, "?Guardar");
  ASSERT_EQ(calls("WEK045.SAVE").size(), 1u);
  user.close(definition);
  user.waitForClose(definition);
  user.waitIdle(open);

  // The menu that was open keeps what it applied when it opened.
  expectShown(open, kove::field::Button1, false, false);
  expectShown(open, kove::field::Button7, false, false);

  const int next = openMenu();
  expectShown(next, kove::field::Button1, true, false);
  expectShown(next, kove::field::Button7, false, true);
  for (int f : {kove::field::Find, kove::field::Button4, kove::field::Button8}) expectShown(next, f, false, false);

  WEK::GRUPO = "OPE";
  const int other = openMenu();
  expectShown(other, kove::field::Button1, false, false);
  expectShown(other, kove::field::Button7, false, false);
  expectShown(other, kove::field::Button4, false, true);
  closeMenu(other);
  closeMenu(next);
  closeMenu(open);
}

TEST_F(SecurityDefinition, ARightThatDependsOnTheRequestDisablesOnlyUnderChange) {
  useRights(rightsPerControl);
  const int open = openMenu();
  const int definition = openDefinition(open);
  chooseRight(definition, 4, "Deshabilitado al modificar");  // ?Button4
  pressAndIdle(definition, "?Guardar");
  user.close(definition);
  user.waitForClose(definition);
  user.waitIdle(open);

  const int viewing = openMenu(wl::request::None);
  expectShown(viewing, kove::field::Button4, false, false);
  const int changing = openMenu(wl::request::Change);
  expectShown(changing, kove::field::Button4, false, true);
  closeMenu(changing);
  closeMenu(viewing);
  closeMenu(open);
}

}  // namespace
}  // namespace menutest
