// The security definition window: one group's answers for the procedure's
// controls, changed and saved all at once, under the headless backend.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "denta/session.hpp"
#include "headless/headless.hpp"
#include "rights_fixture.hpp"
#include "rt/definition.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "wek40/rights_store.hpp"

extern char** environ;

namespace {

using Args = std::vector<std::string>;

const Args fiveControls{"?Button1", "?loc:find", "?Button7", "?Button4", "?Button8"};
const std::string unrestricted = "Sin restricci\xF3n";

// Group ADM restricts four of the five controls, each in another way; OPE one;
// another procedure restricts the same control for ADM.
constexpr std::string_view twoGroups =
    "[procedure Kove:TreeApp]\noptions = 1\n"
    "control = ?Button1, ADM, \"1 \"\n"
    "control = ?loc:find, ADM, 1D\n"
    "control = ?Button7, ADM, 2X\n"
    "control = ?Button4, ADM, \"2 \"\n"
    "control = ?Button1, OPE, 1d\n"
    "[procedure Otro:Proc]\ncontrol = ?Button1, ADM, 1D\n";

class Wek045Test : public suite_test::RightsTest {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    WEK::PROCESO = "Kove:TreeApp";
    WEK::GRUPO = "ADM";
  }
  void TearDown() override {
    if (caller.joinable()) {
      // A test that failed half-way: leave without saving.
      user.answerNextMessage(rt::button::No);
      for (int id : rt::openWindows("WEK045")) user.close(id);
      caller.join();
    }
    RightsTest::TearDown();
  }

  // Runs WEK045 with the five control names on a thread of its own, as the menu
  // does; from a window of that thread when one is named.
  void start(std::string_view callingWindow = {}) {
    caller = std::thread([this, callingWindow] {
      std::unique_ptr<rt::Window> from;
      if (!callingWindow.empty()) {
        from = rt::Window::create(callingWindow, "CALLER", {});
        from->open();
      }
      rt::Queue<WEKQUEUECTL> controls;
      for (const std::string& name : fiveControls) {
        controls.rec.NOMBRECONTROL = name;
        controls.add();
      }
      rt::Queue<WEKQUEUECMP> fields;
      wek40::WEK045(controls, fields);
      returned = true;
    });
  }
  int open(std::string_view callingWindow = {}) {
    start(callingWindow);
    const int id = user.waitForWindow("WEK045");
    user.waitIdle(id);
    return id;
  }
  void closeAndWait(int id) {
    user.close(id);
    user.waitForClose(id);
    caller.join();
  }

  int field(int id, std::string_view use) const {
    const rt::WindowSnapshot s = user.snapshot(id);
    const rt::WindowDef* def = rt::findDefinition(s.definition, s.label);
    for (std::size_t i = 0; def && i < def->controls.size(); ++i) {
      if (def->controls[i].use == use) return static_cast<int>(i + 1);
    }
    ADD_FAILURE() << "no control " << use;
    return 0;
  }
  rt::ControlState control(int id, std::string_view use) const {
    return user.snapshot(id).controls.at(static_cast<std::size_t>(field(id, use) - 1));
  }
  static std::vector<std::string> rowTexts(const rt::ControlState& c) {
    std::vector<std::string> texts;
    for (const rt::ListRow& row : c.rows) texts.push_back(row.text.str());
    return texts;
  }
  // The text of the row a list shows as chosen, empty when none.
  std::string chosen(int id, std::string_view use) const {
    const rt::ControlState c = control(id, use);
    return c.selected >= 1 ? c.rows.at(static_cast<std::size_t>(c.selected - 1)).text.str() : "";
  }
  std::vector<std::string> chosenRights(int id) const {
    std::vector<std::string> rights;
    for (std::size_t row = 1; row <= fiveControls.size(); ++row)
      rights.push_back(chosen(id, "?Derecho" + std::to_string(row)));
    return rights;
  }
  // Chooses the row of that text, as a click in the drop-down list does.
  void choose(int id, std::string_view use, std::string_view text) {
    const auto texts = rowTexts(control(id, use));
    const auto found = std::find(texts.begin(), texts.end(), text);
    ASSERT_NE(found, texts.end()) << text;
    user.choose(id, field(id, use), static_cast<LONG>(found - texts.begin() + 1));
    user.waitIdle(id);
  }
  void press(int id, std::string_view use) {
    user.press(id, field(id, use));
    user.waitIdle(id);
  }
  static std::vector<std::string> answers(std::string_view group) {
    std::vector<std::string> out;
    for (const std::string& c : fiveControls) out.push_back(wek40::controlAnswer("Kove:TreeApp", c, group));
    return out;
  }

  headless::ScriptedUser user;
  std::thread caller;
  std::atomic<bool> returned = false;
};

TEST_F(Wek045Test, ShowsTheControlsAndTheAnswersOfTheUsersGroupUntilClosed) {
  load(twoGroups);
  WEK::GRUPO = "ope";
  const int id = open();
  EXPECT_EQ(user.snapshot(id).title, "Seguridad: Kove:TreeApp");
  for (std::size_t row = 1; row <= fiveControls.size(); ++row)
    EXPECT_EQ(control(id, "?Control" + std::to_string(row)).text, fiveControls[row - 1]);
  // Every group the store knows, the user's own shown first.
  EXPECT_EQ(rowTexts(control(id, "?Grupo")), (Args{"ADM", "OPE"}));
  EXPECT_EQ(chosen(id, "?Grupo"), "OPE");
  EXPECT_EQ(chosenRights(id), (Args{"Deshabilitado", unrestricted, unrestricted, unrestricted, unrestricted}));

  choose(id, "?Grupo", "ADM");
  EXPECT_EQ(chosenRights(id), (Args{"Oculto", "Deshabilitado", "Deshabilitado al modificar", unrestricted,
                                    unrestricted}));
  EXPECT_TRUE(control(id, "?Guardar").disabled);
  EXPECT_TRUE(user.messages().empty());
  const auto calls = rt::journal().entries("WEK045");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (Args{"?Button1,?loc:find,?Button7,?Button4,?Button8", "0"}));
  // Reading the answers asks no rights question of its own.
  EXPECT_TRUE(rt::journal().entries("LEERSCC").empty());

  EXPECT_FALSE(returned);
  closeAndWait(id);
  EXPECT_TRUE(returned);
}

struct AnswerCase {
  const char* name;
  const char* answer;  // as the rights file writes it
  const char* shown;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Wek045Answer : public Wek045Test, public testing::WithParamInterface<AnswerCase> {};

// Each answer shows as the choice whose effect it has on the menu.
TEST_P(Wek045Answer, ShowsAsTheChoiceOfTheSameEffect) {
  load(std::string("[procedure Kove:TreeApp]\ncontrol = ?Button7, ADM, ") + GetParam().answer + "\n");
  const int id = open();
  EXPECT_EQ(chosen(id, "?Derecho3"), GetParam().shown);
  closeAndWait(id);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Wek045Answer,
    testing::Values(AnswerCase{"ZeroBlank", "\"0 \"", "Sin restricci\xF3n"},
                    AnswerCase{"ZeroD", "0D", "Sin restricci\xF3n"},
                    AnswerCase{"OneBlank", "\"1 \"", "Oculto"},
                    AnswerCase{"OneAlone", "1", "Oculto"},
                    AnswerCase{"OneN", "1N", "Oculto"},
                    AnswerCase{"OneD", "1D", "Deshabilitado"},
                    AnswerCase{"OneLowerD", "1d", "Deshabilitado"},
                    AnswerCase{"TwoX", "2X", "Deshabilitado al modificar"},
                    AnswerCase{"TwoLowerV", "2v", "Deshabilitado al modificar"},
                    AnswerCase{"TwoBlank", "\"2 \"", "Sin restricci\xF3n"},
                    AnswerCase{"TwoAlone", "2", "Sin restricci\xF3n"},
                    AnswerCase{"Three", "3X", "Sin restricci\xF3n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wek045Test, EachControlIsShownByTheWordsOfTheWindowItWasCalledFrom) {
  using K = rt::ControlKind;
  rt::WindowDef from;
  from.label = "CALLER";
  from.controls.push_back(rt::makeControl(K::Button, "?Button1", "Definidos por Usuario", {}));
  rt::ControlDef find = rt::makeControl(K::Entry, "?loc:find", "", {});
  find.tip = "Buscar";
  from.controls.push_back(find);
  from.controls.push_back(rt::makeControl(K::Button, "?Button7", "&Expandir Todo", {}));
  rt::ControlDef arrow = rt::makeControl(K::Button, "?Button4", "", {});
  arrow.icon = "subir1.ico";
  arrow.accessibleName = "Ocultar el men\xFA";
  arrow.tip = "Ocultar";
  from.controls.push_back(arrow);
  rt::registerDefinition("TEST$caller", from);  // ?Button8 it does not have
  load(twoGroups);
  const int id = open("TEST$caller");
  const Args shown{"Definidos por Usuario (?Button1)", "Buscar (?loc:find)", "Expandir Todo (?Button7)",
                   "Ocultar el men\xFA (?Button4)", "?Button8"};
  for (std::size_t row = 1; row <= shown.size(); ++row) {
    EXPECT_EQ(control(id, "?Control" + std::to_string(row)).text, shown[row - 1]);
  }
  // What is saved and journaled stays the field names.
  choose(id, "?Derecho1", "Deshabilitado");
  press(id, "?Guardar");
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?Button1", "ADM"), "1D");
  EXPECT_EQ(rt::journal().entries("WEK045").at(0).args.at(0), "?Button1,?loc:find,?Button7,?Button4,?Button8");
  closeAndWait(id);
}

TEST_F(Wek045Test, SavingWritesEveryAnswerOfTheGroupAtOnce) {
  load(twoGroups);
  const int id = open();
  choose(id, "?Derecho1", "Deshabilitado");
  choose(id, "?Derecho5", "Deshabilitado al modificar");
  EXPECT_FALSE(control(id, "?Guardar").disabled);
  EXPECT_EQ(control(id, "?Estado").text, "Hay cambios sin guardar.");
  // Until saved, the rights in force are the store's.
  EXPECT_EQ(answers("ADM"), (Args{"1 ", "1D", "2X", "2 ", "0 "}));

  press(id, "?Guardar");
  // The controls left alone keep their answers as written ("2X", "2 ").
  EXPECT_EQ(answers("ADM"), (Args{"1D", "1D", "2X", "2 ", "2D"}));
  EXPECT_EQ(answers("OPE"), (Args{"1d", "0 ", "0 ", "0 ", "0 "}));
  EXPECT_EQ(wek40::controlAnswer("Otro:Proc", "?Button1", "ADM"), "1D");
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button8", "ADM"), "2D");
  const auto saves = rt::journal().entries("WEK045.SAVE");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].args, (Args{"Kove:TreeApp", "ADM", "?Button1=1D", "?loc:find=1D", "?Button7=2X",
                                 "?Button4=2 ", "?Button8=2D"}));
  EXPECT_TRUE(control(id, "?Guardar").disabled);
  EXPECT_EQ(control(id, "?Estado").text, "Derechos del grupo ADM guardados.");
  // Nothing is unsaved any more: closing asks nothing.
  closeAndWait(id);
  EXPECT_TRUE(user.messages().empty());
}

TEST_F(Wek045Test, AChoiceTakenBackLeavesNothingToSave) {
  load(twoGroups);
  const int id = open();
  choose(id, "?Derecho2", "Oculto");
  choose(id, "?Derecho2", "Deshabilitado");
  EXPECT_TRUE(control(id, "?Guardar").disabled);
  EXPECT_EQ(control(id, "?Estado").text, "");
  closeAndWait(id);
  EXPECT_TRUE(user.messages().empty());
}

TEST_F(Wek045Test, AFailedSaveSaysWhyAndKeepsTheChangesForAnotherTry) {
  load(twoGroups);
  const int id = open();
  choose(id, "?Derecho4", "Oculto");
  wek40::unloadRights();
  user.answerNextMessage(rt::button::Ok);
  press(id, "?Guardar");
  ASSERT_EQ(user.messages().size(), 1u);
  const rt::MessageRequest box = user.messages()[0].request;
  EXPECT_EQ(box.text, "No se pudieron guardar los derechos del grupo ADM.|Ning\xFAn derecho ha cambiado.");
  EXPECT_EQ(box.detail, "no rights store is loaded");
  EXPECT_EQ(box.caption, "Seguridad: Kove:TreeApp");
  EXPECT_EQ(box.icon, rt::icon::Hand);
  EXPECT_EQ(box.buttons, rt::button::Ok);
  EXPECT_TRUE(rt::journal().entries("WEK045.SAVE").empty());
  EXPECT_FALSE(control(id, "?Guardar").disabled);
  EXPECT_EQ(control(id, "?Estado").text, "Hay cambios sin guardar.");

  // With the store back, the same changes save.
  load(twoGroups);
  press(id, "?Guardar");
  EXPECT_EQ(answers("ADM"), (Args{"1 ", "1D", "2X", "1 ", "0 "}));
  closeAndWait(id);
}

// The store file as a user who may read it and not write it: the host of a
// desktop sharing the administrator's store. Root, whom permissions do not
// bind, acts as nobody while the store is open.
class ReadOnlyUser {
 public:
  ReadOnlyUser() {
    if (::geteuid() == 0) acting_ = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
  }
  ~ReadOnlyUser() {
    if (acting_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
  }
  ReadOnlyUser(const ReadOnlyUser&) = delete;
  ReadOnlyUser& operator=(const ReadOnlyUser&) = delete;
  bool bound() const { return acting_ || ::geteuid() != 0; }

 private:
  static constexpr uid_t nobody = 65534;
  bool acting_ = false;
};

TEST_F(Wek045Test, ASaveToAReadOnlyStoreSaysSoInSpanishWithTheStoresWordsAsDetail) {
  namespace fs = std::filesystem;
  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  wek40::copyTextIntoStore(folder.write("rights.ini", twoGroups).string(), store);
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(store.name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const ReadOnlyUser reader;
  ASSERT_TRUE(reader.bound());
  wek40::loadRightsStore(store);
  const int id = open();
  choose(id, "?Derecho4", "Oculto");
  user.answerNextMessage(rt::button::Ok);
  press(id, "?Guardar");
  ASSERT_EQ(user.messages().size(), 1u);
  const rt::MessageRequest box = user.messages()[0].request;
  EXPECT_EQ(box.text, "No se pudieron guardar los derechos del grupo ADM.|Ning\xFAn derecho ha cambiado.");
  EXPECT_EQ(box.detail, "rights store " + store.name + " is read-only for this user: its rights are read, "
                        "nothing is saved");
  EXPECT_EQ(box.icon, rt::icon::Hand);
  EXPECT_EQ(headless::describe(box),
            "message \"Seguridad: Kove:TreeApp\" icon hand buttons ok default ok\n"
            "  No se pudieron guardar los derechos del grupo ADM.\n"
            "  Ning\xC3\xBAn derecho ha cambiado.\n"
            "  detail: " + box.detail + "\n");
  EXPECT_TRUE(rt::journal().entries("WEK045.SAVE").empty());
  EXPECT_EQ(answers("ADM"), (Args{"1 ", "1D", "2X", "2 ", "0 "}));
  user.answerNextMessage(rt::button::No);
  closeAndWait(id);
  wek40::unloadRights();
}

struct LeaveCase {
  const char* name;
  int answer;
  bool closes;
  const char* button4;  // ADM's answer for ?Button4 afterwards
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class Wek045Leave : public Wek045Test, public testing::WithParamInterface<LeaveCase> {};

TEST_P(Wek045Leave, WithUnsavedChangesAsksWhetherToSave) {
  const LeaveCase& c = GetParam();
  load(twoGroups);
  const int id = open();
  choose(id, "?Derecho4", "Deshabilitado");
  user.answerNextMessage(c.answer);
  press(id, "?Cerrar");
  ASSERT_EQ(user.messages().size(), 1u);
  const rt::MessageRequest box = user.messages()[0].request;
  EXPECT_EQ(box.text, "Hay cambios sin guardar en los derechos del grupo ADM.|\xBF" "Desea guardarlos antes de cerrar?");
  EXPECT_EQ(box.icon, rt::icon::Question);
  EXPECT_EQ(box.buttons, rt::button::Yes | rt::button::No | rt::button::Cancel);
  EXPECT_EQ(box.defaultButton, rt::button::Yes);
  if (c.closes) {
    user.waitForClose(id);
    caller.join();
  } else {
    EXPECT_TRUE(user.isOpen(id));
    EXPECT_EQ(chosen(id, "?Derecho4"), "Deshabilitado");
  }
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?Button4", "ADM"), c.button4);
}

INSTANTIATE_TEST_SUITE_P(Answers, Wek045Leave,
                         testing::Values(LeaveCase{"YesSavesAndCloses", rt::button::Yes, true, "1D"},
                                         LeaveCase{"NoClosesWithoutSaving", rt::button::No, true, "2 "},
                                         LeaveCase{"CancelStays", rt::button::Cancel, false, "2 "},
                                         LeaveCase{"NoAnswerStays", 0, false, "2 "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wek045Test, ChangingGroupWithUnsavedChangesAsksFirst) {
  load(twoGroups);
  const int id = open();
  choose(id, "?Derecho5", "Oculto");
  user.answerNextMessage(rt::button::Cancel);
  choose(id, "?Grupo", "OPE");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].request.text,
            "Hay cambios sin guardar en los derechos del grupo ADM.|\xBF" "Desea guardarlos antes de cambiar de grupo?");
  EXPECT_EQ(chosen(id, "?Grupo"), "ADM");
  EXPECT_EQ(chosen(id, "?Derecho5"), "Oculto");

  user.answerNextMessage(rt::button::Yes);
  choose(id, "?Grupo", "OPE");
  EXPECT_EQ(user.messages().size(), 2u);
  EXPECT_EQ(chosen(id, "?Grupo"), "OPE");
  EXPECT_EQ(chosen(id, "?Derecho1"), "Deshabilitado");
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?Button8", "ADM"), "1 ");
  closeAndWait(id);
}

TEST_F(Wek045Test, MovingThroughTheGroupListTakesNoGroup) {
  load(twoGroups);
  const int id = open();
  user.selectRow(id, field(id, "?Grupo"), 2);
  user.waitIdle(id);
  EXPECT_EQ(chosen(id, "?Grupo"), "ADM");
  EXPECT_EQ(chosen(id, "?Derecho1"), "Oculto");
  closeAndWait(id);
}

// The signed-on group is offered first even when no right names it yet, and its
// rights can be defined from nothing.
TEST_F(Wek045Test, OffersTheSignedOnGroupFirstBeforeAnyRightNamesIt) {
  load("[procedure Kove:TreeApp]\ncontrol = ?Button1, OPE, 1d\n");
  WEK::GRUPO = "adm";
  const int id = open();
  EXPECT_EQ(rowTexts(control(id, "?Grupo")), (Args{"ADM", "OPE"}));
  EXPECT_EQ(chosen(id, "?Grupo"), "ADM");
  EXPECT_EQ(chosenRights(id), (Args{unrestricted, unrestricted, unrestricted, unrestricted, unrestricted}));
  choose(id, "?Derecho1", "Oculto");
  press(id, "?Guardar");
  EXPECT_EQ(answers("ADM"), (Args{"1 ", "0 ", "0 ", "0 ", "0 "}));
  EXPECT_EQ(answers("OPE")[0], "1d");  // the other group as it was
  closeAndWait(id);
}

TEST_F(Wek045Test, WithoutGroupsNothingCanBeChanged) {
  load("[user ana]\nallow = WEK045\n");
  WEK::GRUPO = "";  // signed on without a group
  const int id = open();
  EXPECT_TRUE(control(id, "?Grupo").rows.empty());
  EXPECT_TRUE(control(id, "?Grupo").disabled);
  for (std::size_t row = 1; row <= fiveControls.size(); ++row)
    EXPECT_TRUE(control(id, "?Derecho" + std::to_string(row)).disabled) << row;
  EXPECT_TRUE(control(id, "?Guardar").disabled);
  EXPECT_EQ(control(id, "?Estado").text, "No hay grupos con derechos definidos.");
  closeAndWait(id);
}

TEST_F(Wek045Test, WithoutARightsStoreSaysSoAndOpensNoWindow) {
  start();
  const rt::MessageRequest box = user.waitForMessage();
  user.answerNextMessage(rt::button::Ok);
  caller.join();
  EXPECT_EQ(box.text, "No se pueden leer los derechos de los controles.");
  EXPECT_EQ(box.detail, "no rights store is loaded");
  EXPECT_EQ(box.icon, rt::icon::Hand);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(rt::openWindows("WEK045").empty());
  EXPECT_EQ(rt::journal().entries("WEK045").size(), 1u);
}

// The group's last change, and a save refused when another program saved the
// group after the window read it: on a store file, the other program a process
// of its own.
class Wek045OnStore : public Wek045Test {
 protected:
  void SetUp() override {
    Wek045Test::SetUp();
    WEK::GRUPO = "OPE";
    WEK::USUARIO = "ana";
    wek40::copyTextIntoStore(folder.write("rights.ini", twoGroups).string(), store);
    wek40::loadRightsStore(store);
  }
  // The other program saves ?Otro0 of group OPE, in one transaction.
  void anotherProgramSaves() const {
    std::vector<std::string> args{RIGHTS_STORE_WRITER, store.name, "?Otro", "1"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, RIGHTS_STORE_WRITER, nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // "Último cambio: WHO, YYYY-MM-DD HH:MM UTC" of the group's last change now.
  static std::string lastChangeLine(std::string_view group) {
    const auto change = wek40::lastControlChange("Kove:TreeApp", group);
    return change ? "\xDAltimo cambio: " + change->who + ", " + change->when.substr(0, 16) + " UTC" : "";
  }

  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
};

TEST_F(Wek045OnStore, ShowsTheGroupsLastChangeAndWhoMadeIt) {
  const int id = open();
  ASSERT_FALSE(lastChangeLine("OPE").empty());
  EXPECT_EQ(control(id, "?Cambio").text, lastChangeLine("OPE"));
  choose(id, "?Derecho2", "Oculto");
  press(id, "?Guardar");
  EXPECT_EQ(control(id, "?Cambio").text, lastChangeLine("OPE"));
  EXPECT_EQ(wek40::lastControlChange("Kove:TreeApp", "OPE")->who, "ANA");
  closeAndWait(id);
}

TEST_F(Wek045OnStore, ASaveAfterAnotherProgramsSavesNothingAndOffersToReadAgain) {
  const int id = open();
  choose(id, "?Derecho2", "Oculto");
  anotherProgramSaves();
  const auto theirs = wek40::lastControlChange("Kove:TreeApp", "OPE");
  ASSERT_TRUE(theirs);
  user.answerNextMessage(rt::button::Yes);
  press(id, "?Guardar");
  ASSERT_EQ(user.messages().size(), 1u);
  const rt::MessageRequest box = user.messages()[0].request;
  EXPECT_EQ(box.text, theirs->who + " guard\xF3 los derechos del grupo OPE el " + theirs->when.substr(0, 16) +
                          " UTC, despu\xE9s de que esta ventana los leyera.|No se ha guardado nada.|\xBF"
                          "Desea leer de nuevo los derechos del grupo?");
  EXPECT_EQ(box.buttons, rt::button::Yes | rt::button::No);
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?loc:find", "OPE"), "0 ");
  EXPECT_TRUE(rt::journal().entries("WEK045.SAVE").empty());
  // Read again: the store's answers, nothing unsaved, and a save that now holds.
  EXPECT_EQ(chosen(id, "?Derecho2"), unrestricted);
  EXPECT_TRUE(control(id, "?Guardar").disabled);
  EXPECT_EQ(control(id, "?Cambio").text, lastChangeLine("OPE"));
  choose(id, "?Derecho2", "Oculto");
  press(id, "?Guardar");
  EXPECT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?loc:find", "OPE"), "1 ");
  closeAndWait(id);
}

TEST_F(Wek045OnStore, RefusingToReadAgainKeepsTheChangesUnsaved) {
  const int id = open();
  choose(id, "?Derecho2", "Oculto");
  anotherProgramSaves();
  user.answerNextMessage(rt::button::No);
  press(id, "?Guardar");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(chosen(id, "?Derecho2"), "Oculto");
  EXPECT_FALSE(control(id, "?Guardar").disabled);
  EXPECT_EQ(wek40::controlAnswer("Kove:TreeApp", "?loc:find", "OPE"), "0 ");
  user.answerNextMessage(rt::button::No);
  closeAndWait(id);
}

enum class EndsAt { Changes, Question, FailedSave };

struct EndCase {
  const char* name;
  EndsAt at;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class Wek045End : public Wek045Test, public testing::WithParamInterface<EndCase> {};

// Stands for the menu's thread, which the end waits for: the window runs on the
// test's own thread here.
void untilTheSecurityWindowCloses() {
  while (!rt::openWindows("WEK045").empty()) std::this_thread::yield();
}

// The end of the process closes the window whatever it waits on (nothing, the
// question of its close, the box of a failed save): nobody is left to answer, so
// the changes are dropped, never saved, and the journal says which.
TEST_P(Wek045End, DropsTheChangesAndSaysWhich) {
  user.backend().setAnswerTimeout(std::chrono::hours(1));
  load(twoGroups);
  const int id = open();
  choose(id, "?Derecho4", "Oculto");
  if (GetParam().at == EndsAt::Question) {
    user.press(id, field(id, "?Cerrar"));
    EXPECT_EQ(user.waitForMessage().icon, rt::icon::Question);
  } else if (GetParam().at == EndsAt::FailedSave) {
    wek40::unloadRights();
    user.press(id, field(id, "?Guardar"));
    EXPECT_EQ(user.waitForMessage().icon, rt::icon::Hand);
  }
  EXPECT_EQ(rt::unsavedWindows(), std::vector<int>{id});
  ASSERT_GT(rt::START("menu", &untilTheSecurityWindowCloses, 64 * 1024), 0);
  ASSERT_TRUE(rt::shutdown(std::chrono::seconds(10)));
  user.waitForClose(id);
  caller.join();
  const auto dropped = rt::journal().entries("WEK045.DROP");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].args, (Args{"Kove:TreeApp", "ADM", "?Button4=1 "}));
  EXPECT_TRUE(rt::journal().entries("WEK045.SAVE").empty());
  if (GetParam().at == EndsAt::FailedSave) load(twoGroups);
  EXPECT_EQ(answers("ADM"), (Args{"1 ", "1D", "2X", "2 ", "0 "}));
}

INSTANTIATE_TEST_SUITE_P(WaitingFor, Wek045End,
                         testing::Values(EndCase{"Nothing", EndsAt::Changes}, EndCase{"TheQuestion", EndsAt::Question},
                                         EndCase{"AFailedSavesBox", EndsAt::FailedSave}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window marks itself unsaved while a change waits, and no longer once saved.
TEST_F(Wek045Test, IsMarkedUnsavedWhileAChangeWaits) {
  load(twoGroups);
  const int id = open();
  EXPECT_TRUE(rt::unsavedWindows().empty());
  choose(id, "?Derecho4", "Oculto");
  EXPECT_EQ(rt::unsavedWindows(), std::vector<int>{id});
  press(id, "?Guardar");
  EXPECT_TRUE(rt::unsavedWindows().empty());
  closeAndWait(id);
}

}  // namespace
