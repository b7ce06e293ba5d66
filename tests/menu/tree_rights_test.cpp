// The tree the menu opens with, under the user's rights and the procedure that ran last.
#include "denta/session.hpp"
#include "menu_fixture.hpp"
#include "rt/window.hpp"

namespace menutest {
namespace {

// These 24 texts appear in every case of the rights test, even when the user holds no option
// right. With the 2 administration rows in front and the 4 help rows behind, the full tree has 30
// rows, the number that row indexes elsewhere count on. Texts repeat ("Hojas de Vida" is the first
// and third row here, "Registro" is also a help row), so only the position tells such rows apart.
const std::vector<std::string> moduleBranch{
    "Hojas de Vida", "Transacciones", "Hojas de Vida", "Oficios, Puestos o Cargos",
    "Programas de Capacitacion", "Evaluacion de Competencias", "Consultas", "Informes", "Hoja de Vida",
    "Hoja de Vida con Requisistos", "Perfiles de Cargos", "Registro", "Estudios", "Instituciones",
    "Competencias", "Tipos de Competencias", "Parentescos", "Motivos de Retiro", "Clases de Documentos",
    "Empresas Externas", "Indices Descriptivos", "Indices SocioEconomicos", "Agrupaciones",
    "Cursos y sus Competencias"};

// The first list is taken by value, so the append works on a copy and the shared constants stay
// intact for the other cases.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<std::string> administration{"Administracion", "Modulo de Administracion"};
const std::vector<std::string> help{"Ayuda", "Registro", "Buscar Ayuda sobre...", "Generar Ayuda sobre..."};

struct TreeCase {
  const char* name;
  const char* rights;
  std::vector<std::string> texts;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class MenuTreeUnderRights : public MenuTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(MenuTreeUnderRights, HoldsThePermittedNodesInCatalogueOrder) {
  useRights(GetParam().rights);
  const int id = openMenu();
  // Comparing whole vectors makes a missing row, an extra row and a changed order all fail.
  EXPECT_EQ(treeTexts(id), GetParam().texts);
  closeMenu(id);
}

// With options = 0 the help rows stay without any right of their own, yet administration still
// needs ZAPLO. With options = 1 each help row needs its own right: AYUDASDELSISTEMA for the
// section "Ayuda", the HUP ones for the options. Section and options are judged separately, so
// options can stand without their section and the section without options.
INSTANTIATE_TEST_SUITE_P(
    Rights, MenuTreeUnderRights,
    ::testing::Values(
        TreeCase{"ChecksOffWithAdministration", "[user ana]\nallow = Kove:TreeApp, ZAPLO\n[procedure Kove:TreeApp]\noptions = 0\n",
                 join(join(administration, moduleBranch), help)},
        TreeCase{"ChecksOffWithoutAdministration", "[user ana]\nallow = Kove:TreeApp\n[procedure Kove:TreeApp]\noptions = 0\n",
                 join(moduleBranch, help)},
        TreeCase{"ChecksOnWithEveryRight",
                 "[user ana]\nallow = Kove:TreeApp, ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA\n"
                 "[procedure Kove:TreeApp]\noptions = 1\n",
                 join(join(administration, moduleBranch), help)},
        TreeCase{"ChecksOnWithNoOptionRight", "[user ana]\nallow = Kove:TreeApp\n[procedure Kove:TreeApp]\noptions = 1\n",
                 moduleBranch},
        TreeCase{"ChecksOnHelpOptionsWithoutTheirSection",
                 "[user ana]\nallow = Kove:TreeApp, ZAPLO, HUP:BRWTHY, HUP:GENAYUDA\n[procedure Kove:TreeApp]\noptions = 1\n",
                 join(join(administration, moduleBranch), {"Registro", "Generar Ayuda sobre..."})},
        TreeCase{"ChecksOnSectionWithoutOptions",
                 "[user ana]\nallow = Kove:TreeApp, AYUDASDELSISTEMA\n[procedure Kove:TreeApp]\noptions = 1\n",
                 join(moduleBranch, {"Ayuda"})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, OpensCollapsedWithTheBuiltTreesColoursWhenNoProcedureRanBefore) {
  const int id = openMenu();
  // The size of a number is the depth of the row and a minus sign marks a closed branch. Row 9,
  // "Consultas", has no children and so stays at 2, while "Informes" in row 10 is -2. Row 27,
  // "Ayuda", is also -2, so it hangs below "Hojas de Vida". Options of closed branches remain in
  // the list with a plain 3.
  const std::vector<LONG> collapsed{-1, 2, -1, -2, 3, 3, 3, 3, 2, -2, 3, 3, 3, -2, 3, 3, 3,
                                    3,  3, 3, 3,  3, 3, 3, 3, 3, -2, 3, 3, 3};
  EXPECT_EQ(treeLevels(id), collapsed);
  for (const rt::ListRow& r : control(id, kove::field::List1).rows) {
    EXPECT_EQ(r.normalFg, 0);
    EXPECT_EQ(r.normalBg, -1);
    EXPECT_EQ(r.selectedFg, 16777215);
    EXPECT_EQ(r.selectedBg, 3123963);
    EXPECT_EQ(r.icon, 0);
  }
  closeMenu(id);
}

struct RevealCase {
  const char* name;
  const char* proceso;
  LONG selected;  // 0: the tree stays collapsed, no row selected
};

void PrintTo(const RevealCase& c, std::ostream* os) { *os << c.name; }

class MenuReopened : public MenuTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(MenuReopened, AtTheOptionOfTheProcedureThatRanLast) {
  // PROCESO is both input and output: the menu reads the procedure that ran last from it while
  // opening and then writes its own name there, so it must be set before openMenu.
  WEK::PROCESO = GetParam().proceso;
  const int id = openMenu();
  EXPECT_EQ(control(id, kove::field::List1).selected, GetParam().selected);
  const auto levels = treeLevels(id);
  // An open tree has no negative level at all, so one closed branch is enough to make this false.
  const bool expanded = std::all_of(levels.begin(), levels.end(), [](LONG l) { return l > 0; });
  EXPECT_EQ(expanded, GetParam().selected != 0);
  EXPECT_EQ(WEK::PROCESO.get().str(), "Kove:TreeApp");
  closeMenu(id);
}

// Selected rows count from 1 over the full 30-row tree: "Rave:SlcEMP" is row 5, the option "Hojas
// de Vida" under "Transacciones", and "HUP:GENAYUDA" is the last row. Keys match in any letter
// case. A blank key, an unknown one or the menu's own name finds no option, and the tree stays
// closed.
INSTANTIATE_TEST_SUITE_P(Procedures, MenuReopened,
                         ::testing::Values(RevealCase{"Blank", "", 0},
                                           RevealCase{"MixedCase", "Rave:SlcEMP", 5},
                                           RevealCase{"LowerCase", "pek3:brwmtr", 20},
                                           RevealCase{"UpperCase", "HUP:GENAYUDA", 30},
                                           RevealCase{"ItselfAgain", "Kove:TreeApp", 0},
                                           RevealCase{"UnknownKey", "Nada:Nada", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, RefusedUserGetsNoWindowNoTreeAndNoNotification) {
  // The only section belongs to another user, so the session's user, "ana" in the check below, has
  // no rights at all.
  useRights("[user otro]\nallow = Kove:TreeApp\n");
  EXPECT_EQ(startMenu().response(), 2);  // what the library's Run gives for a refused Init
  EXPECT_TRUE(rt::openWindows("P1$WINDOW").empty());
  EXPECT_TRUE(calls("LEERSPR").empty());
  EXPECT_TRUE(calls("NOTIFY").empty());
  // Exactly one rights check may take place, and PROCESO is written even though the menu is
  // refused.
  EXPECT_EQ(calls("O_VERIFI"), (std::vector<std::vector<std::string>>{{"ana", "HV", "Kove:TreeApp", "0"}}));
  EXPECT_EQ(WEK::PROCESO.get().str(), "Kove:TreeApp");
  EXPECT_EQ(errors.GetProcedureName(), "");
}

TEST_F(MenuTest, NamesItselfToTheErrorManagerWhileOpen) {
  const int id = openMenu();
  EXPECT_EQ(errors.GetProcedureName(), "Kove:TreeApp");
  closeMenu(id);
  EXPECT_EQ(errors.GetProcedureName(), "");
}

TEST_F(MenuTest, TwoMenusOnTwoThreadsKeepTheirOwnTrees) {
  const int first = openMenu();
  const int second = openMenu();
  ASSERT_NE(first, second);
  EXPECT_NE(shown(first).thread, shown(second).thread);
  user.press(first, kove::field::Button7);
  user.waitIdle(first);
  // Waiting for the second menu as well gives a change that wrongly crossed threads the time to
  // show up before the levels are read.
  user.waitIdle(second);
  EXPECT_EQ(treeLevels(first)[0], 1);
  EXPECT_EQ(treeLevels(second)[0], -1);
  // Closing one menu has to leave the other one running.
  EXPECT_EQ(closeMenu(second), 2);
  EXPECT_TRUE(user.isOpen(first));
  user.close(first);
  user.waitForClose(first);
}

}  // namespace
}  // namespace menutest
