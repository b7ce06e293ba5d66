// The administration program: its command line, and that nothing but it runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "case_name.hpp"
#include "denta/session.hpp"
#include "kove/sign_on.hpp"
#include "launch_fixture.hpp"
#include "rights_file.hpp"
#include "rt/program.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::LaunchTest;
using Args = std::vector<std::string>;

// The journal is searched for this text, so it must not occur in the user, group or company of a
// test that makes that search.
constexpr const char* password = "s3creta";

// Program and command are fixed-width fields of 255 characters, so an expected text needs its
// trailing blanks to compare equal. A longer text would be cut to 255.
std::string padded(std::string text) {
  text.resize(255, ' ');
  return text;
}

// The lines the administration program wrote to its log, once it has written
// expected of them (bounded wait).
std::vector<std::string> waitForLog(const std::filesystem::path& log, std::size_t expected) {
  // A steady clock keeps the ten seconds right even if the system time is changed during the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> lines;
  while (std::chrono::steady_clock::now() < deadline) {
    // Each round reads the file again from its start, so the lines of the round before must go. A
    // log that does not exist yet simply gives none.
    lines.clear();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // More lines than expected also end the wait; they are returned too, so the caller's
    // comparison fails on a program that ran twice.
    if (lines.size() >= expected) break;
    std::this_thread::yield();
  }
  // After a timeout this holds whatever was last read, and the caller's comparison reports what is
  // missing.
  return lines;
}

// Signs a session on, dispatches a menu choice and looks at the traces it leaves: the RUN entry in
// the journal, the log the started program writes, and the message boxes shown to the user.
class AdministrationTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    log_ = folder_.path() / "admin.log";
    // Set in the test's own environment, which the administration program inherits when it is
    // started, so it has to be in place before any dispatch.
    setenv("KOVE_ADMIN_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KOVE_ADMIN_LOG");
    // Empties the session's values so the next test does not find them. signOn works through the
    // window, so it comes before the base class takes its part down.
    signOn("", "", "", "", "");
    LaunchTest::TearDown();
  }

  // Signs the session on and builds the sign-on from it, as the menu does.
  void signOn(std::string_view user, std::string_view pw, std::string_view paso, std::string_view group,
              std::string_view company) {
    // buildSignOn takes its fields from the session, so the five values are set before it runs.
    GLO::USUARIO = user;
    denta::setPassword(pw);
    WEK::PASO = paso;
    GLO::GRUPO = group;
    GLO::COMPANIA = company;
    window->run([&](rt::Window&) { state.signon = kove::buildSignOn(); });
  }
  // Gives the sign-on "ana,s3creta,1,GRP,EMPRESA" when called with "ana".
  void signOn(std::string_view user) { signOn(user, password, "1", "GRP", "EMPRESA"); }
  // The one message box the menu showed, answered.
  rt::MessageRequest shownMessage() {
    // EXPECT_EQ does not stop the test, so an empty list is still possible below and gives a blank
    // request instead of reading a missing element.
    const auto seen = user.messages();
    EXPECT_EQ(seen.size(), 1u);
    return seen.empty() ? rt::MessageRequest{} : seen.front().request;
  }
  // Copies both texts into strings inside the run, because a view would still point into state
  // after the run has ended.
  std::pair<std::string, std::string> programAndCommand() {
    return window->run([this](rt::Window&) {
      return std::make_pair(std::string(state.program.view()), std::string(state.command.view()));
    });
  }
  // The text searched for must not be empty: an empty string is found in every line and would fail
  // them all.
  static void expectNoPasswordInTheJournal(std::string_view pw = password) {
    for (const rt::JournalEntry& entry : rt::journal().entries())
      EXPECT_EQ(entry.line().find(pw), std::string::npos) << entry.line();
  }

  // Short: the paths in it go into the sign-on's user field of 100 characters.
  testing_support::TempFolder folder_{"admin"};
  std::filesystem::path log_;
};

struct AdminCase {
  const char* module;
  const char* key;
};

void PrintTo(const AdminCase& c, std::ostream* os) {
  *os << "module \"" << c.module << "\", key \"" << c.key << '"';
}

class AdministrationPathTest : public AdministrationTest, public ::testing::WithParamInterface<AdminCase> {};

TEST_P(AdministrationPathTest, RunsTheProgramWithTheSignOn) {
  signOn("ana");
  // 77 is a marker: starting the program must leave state.thread as it was, which is checked after
  // the run.
  window->run([this](rt::Window&) { state.thread = 77; });
  dispatch(GetParam().module, GetParam().key);

  const auto [program, command] = programAndCommand();
  EXPECT_EQ(program, padded("ZaPLO.exe"));
  // The command line is the program's name, a blank and the five fields joined by commas. It
  // carries the real password, while the journal entry below has *** in that place.
  EXPECT_EQ(command, padded(std::string("ZaPLO.exe ana,") + password + ",1,GRP,EMPRESA"));
  EXPECT_EQ(journalArgs("RUN"), (std::vector<Args>{{"ZaPLO.exe", "ana,***,1,GRP,EMPRESA", "nowait", "0"}}));
  EXPECT_EQ(waitForLog(log_, 1), (std::vector<std::string>{"ZaPLO sign-on user=ana paso=1 group=GRP company=EMPRESA"}));
  EXPECT_EQ(window->run([this](rt::Window&) { return state.thread; }), 77);
  EXPECT_FALSE(menuHidden());
  expectNoPasswordInTheJournal();
  EXPECT_TRUE(user.messages().empty());
}

// Both administration nodes carry the key; any module text not handled before
// reaches the program.
INSTANTIATE_TEST_SUITE_P(Nodes, AdministrationPathTest,
                         ::testing::Values(AdminCase{"Administracion", "ZAPLO"},
                                           AdminCase{"ADMINISTRACION", "zaplo   "},
                                           AdminCase{"Otro modulo", "ZAPLO"}, AdminCase{"", "ZaPLO"},
                                           AdminCase{" Hojas de Vida", "ZAPLO"}),
                         testing_support::CaseName{});

// Keys that come close but do not match. Case and trailing blanks are ignored, since "zaplo   "
// runs the program above, but a leading blank or one more character makes a different key.
class NotAdministrationTest : public AdministrationTest, public ::testing::WithParamInterface<AdminCase> {};

TEST_P(NotAdministrationTest, OtherKeysRunNothing) {
  signOn("ana");
  dispatch(GetParam().module, GetParam().key);
  EXPECT_TRUE(journalArgs("RUN").empty());
  EXPECT_TRUE(journalArgs("START").empty());
  // The command is still blank, so the choice was turned away before a command line was built.
  EXPECT_EQ(programAndCommand().second, padded(""));
}

INSTANTIATE_TEST_SUITE_P(Keys, NotAdministrationTest,
                         ::testing::Values(AdminCase{"Administracion", "HUP:BRWTHY"},
                                           AdminCase{"Administracion", " ZAPLO"},
                                           AdminCase{"Administracion", "ZAPLO2"}),
                         testing_support::CaseName{});

// The command line keeps its width, cut at 255; a cut sign-on would give the
// program another company, so it is not sent and the user is told.
TEST_F(AdministrationTest, CommandLineIsCutAt255AndNotSent) {
  // With the four commas the sign-on has 100 + 2 + 1 + 100 + 60 + 4 = 267 characters, and
  // "ZaPLO.exe " adds 10. Cutting 277 to 255 drops 22, all from the company, which would arrive as
  // a believable name of 38 letters.
  const std::string name(100, 'u'), group(100, 'G'), company(60, 'C');
  signOn(name, "pw", "1", group, company);  // a sign-on of 267 characters
  // Queued before the dispatch, so the box finds its answer waiting and does not run into the
  // timeout.
  user.answerNextMessage(rt::button::Ok);
  dispatch("Administracion", "ZAPLO");
  // The cut line stays in state.command although nothing is started with it.
  EXPECT_EQ(programAndCommand().second, ("ZaPLO.exe " + name + ",pw,1," + group + "," + company).substr(0, 255));
  EXPECT_TRUE(journalArgs("RUN").empty());
  EXPECT_EQ(shownMessage().text,
            "Los datos de ingreso no caben en los 255 caracteres de la l\xEDnea de \xF3rdenes del "
            "programa de administraci\xF3n.");
}

TEST_F(AdministrationTest, SignOnThatFillsTheLineExactlyIsSent) {
  // The largest sign-on that fits: 100 + 2 + 1 + 100 + 38 and four commas make 245, and the 10 of
  // "ZaPLO.exe " fill the line to 255. No blank is left at the end, and that alone must not count
  // as a cut.
  const std::string name(100, 'u'), group(100, 'G'), company(38, 'C');
  signOn(name, "pw", "1", group, company);  // "ZaPLO.exe " and 245 characters
  dispatch("Administracion", "ZAPLO");
  EXPECT_EQ(journalArgs("RUN"),
            (std::vector<Args>{{"ZaPLO.exe", name + ",***,1," + group + "," + company, "nowait", "0"}}));
  EXPECT_EQ(waitForLog(log_, 1), (std::vector<std::string>{"ZaPLO sign-on user=" + name + " paso=1 group=" +
                                                           group + " company=" + company}));
  EXPECT_TRUE(user.messages().empty());
}

// The fields are owning strings because some cases build theirs at run time. The name becomes part
// of the test's name, so it may hold only letters and digits here.
struct RefusedSignOn {
  const char* name;
  std::string user, password, paso, group, company;
  const char* message;
};
void PrintTo(const RefusedSignOn& c, std::ostream* os) { *os << c.name; }

// The literal is split after \xF1 because the next letter, a, is also a hexadecimal digit and
// would be read as part of the escape. The n after \xF3 is not one, so no split is needed there.
constexpr const char* commaMessage =
    "El usuario, la contrase\xF1" "a, el paso o el grupo contiene una coma: el programa de "
    "administraci\xF3n no puede recibir los datos de ingreso.";
constexpr const char* tooLongMessage =
    "Los datos de ingreso no caben en los 255 caracteres de la l\xEDnea de \xF3rdenes del "
    "programa de administraci\xF3n.";

class RefusedSignOnTest : public AdministrationTest, public ::testing::WithParamInterface<RefusedSignOn> {};

// A sign-on the program would read otherwise is never sent: nothing holding the
// password is written, and the menu says why.
TEST_P(RefusedSignOnTest, IsNotSentAndTheUserIsTold) {
  const RefusedSignOn& c = GetParam();
  signOn(c.user, c.password, c.paso, c.group, c.company);
  user.answerNextMessage(rt::button::Ok);
  dispatch("Administracion", "ZAPLO");
  const rt::MessageRequest shown = shownMessage();
  EXPECT_EQ(shown.text, c.message);
  EXPECT_EQ(shown.caption, "Administraci\xF3n");
  EXPECT_EQ(shown.icon, rt::icon::Exclamation);
  EXPECT_TRUE(journalArgs("RUN").empty());
  // Looks for the case's own password, since these cases do not sign on with the default one.
  expectNoPasswordInTheJournal(c.password);
  // The journal shows that nothing was started, so there is no program to wait for and the log can
  // be checked at once.
  EXPECT_FALSE(std::filesystem::exists(log_));
}

// The first four cases put a comma in each field that comes before the company. The last has none,
// but its 401 characters and four commas make 405, so it is refused for its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSignOnTest,
    ::testing::Values(RefusedSignOn{"CommaInTheUser", "ana,x", "Zq9-clave", "1", "G", "C", commaMessage},
                      RefusedSignOn{"CommaInThePassword", "ana", "ab,QRS", "1", "G", "C", commaMessage},
                      RefusedSignOn{"CommaAsTheStep", "ana", "Zq9-clave", ",", "G", "C", commaMessage},
                      RefusedSignOn{"CommaInTheGroup", "ana", "Zq9-clave", "1", "G,H", "C", commaMessage},
                      RefusedSignOn{"EveryFieldAtItsWidth", std::string(100, 'u'), std::string(100, 'p'), "1",
                                    std::string(100, 'g'), std::string(100, 'c'), tooLongMessage}),
    [](const ::testing::TestParamInfo<RefusedSignOn>& info) { return std::string(info.param.name); });

// One character past the line's width is refused; blanks ending the company are
// not part of it (the suite's texts are blank-filled), so they never make a
// sign-on too long nor reach the program.
struct SignOnWidth {
  const char* name;
  std::string company;
  bool sent;
  const char* logged;  // the company as the program logged it
};
void PrintTo(const SignOnWidth& c, std::ostream* os) { *os << c.name; }

class SignOnWidthTest : public AdministrationTest, public ::testing::WithParamInterface<SignOnWidth> {};

TEST_P(SignOnWidthTest, IsSentOnlyWhenItFits) {
  const SignOnWidth& c = GetParam();
  const std::string name(100, 'u'), group(100, 'G');
  signOn(name, "pw", "1", group, c.company);  // "ZaPLO.exe " and 207 characters before the company
  if (!c.sent) user.answerNextMessage(rt::button::Ok);
  dispatch("Administracion", "ZAPLO");
  if (!c.sent) {
    EXPECT_EQ(shownMessage().text, tooLongMessage);
    EXPECT_TRUE(journalArgs("RUN").empty());
    EXPECT_FALSE(std::filesystem::exists(log_));
    return;
  }
  EXPECT_TRUE(user.messages().empty());
  EXPECT_EQ(journalArgs("RUN"),
            (std::vector<Args>{{"ZaPLO.exe", name + ",***,1," + group + "," + c.logged, "nowait", "0"}}));
  EXPECT_EQ(waitForLog(log_, 1), (std::vector<std::string>{"ZaPLO sign-on user=" + name + " paso=1 group=" + group +
                                                           " company=" + c.logged}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignOnWidthTest,
    ::testing::Values(SignOnWidth{"Exactly255", std::string(38, 'C'), true, "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"},
                      SignOnWidth{"Exactly256", std::string(39, 'C'), false, ""},
                      SignOnWidth{"BlanksEndingTheCompanyPastTheWidth", std::string(38, 'C') + "          ", true,
                                  "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"},
                      SignOnWidth{"BlanksInsideTheCompanyCount", std::string(37, 'C') + " C", false, ""},
                      SignOnWidth{"ShortCompanyWithBlanks", "ACME   ", true, "ACME"}),
    [](const ::testing::TestParamInfo<SignOnWidth>& info) { return std::string(info.param.name); });

// The company takes the rest of the line, commas included.
TEST_F(AdministrationTest, CommaInTheCompanyIsSent) {
  // The company comes last, so splitting at the first four commas leaves its own comma untouched.
  signOn("ana", password, "1", "G", "ACME, Ltda.");
  dispatch("Administracion", "ZAPLO");
  EXPECT_EQ(journalArgs("RUN"), (std::vector<Args>{{"ZaPLO.exe", "ana,***,1,G,ACME, Ltda.", "nowait", "0"}}));
  // The log writes a blank inside a value as \x20, which keeps it apart from the blanks between
  // the fields.
  EXPECT_EQ(waitForLog(log_, 1),
            (std::vector<std::string>{"ZaPLO sign-on user=ana paso=1 group=G company=ACME,\\x20Ltda."}));
}

// The journal masks the password's field only: a password that is also the user
// name, or a letter of every file name, hides nothing else.
TEST_F(AdministrationTest, OnlyThePasswordFieldIsMasked) {
  // The journal is not searched for the password here: as "x" it rightly appears in the other
  // fields and in the program's name.
  signOn("x", "x", "1", "x", "x");
  dispatch("Administracion", "ZAPLO");
  EXPECT_EQ(journalArgs("RUN"), (std::vector<Args>{{"ZaPLO.exe", "x,***,1,x,x", "nowait", "0"}}));
}

class StaleSignOnTest : public AdministrationTest, public ::testing::WithParamInterface<const char*> {};

// A sign-on that is not the session's (built before it changed, or never built)
// is not sent.
TEST_P(StaleSignOnTest, IsNotSent) {
  signOn("ana");
  // Replaces the sign-on after it was built while the session stays ana's, so the two disagree
  // when the choice is dispatched. The first case differs from the session in the user alone.
  window->run([this](rt::Window&) { state.signon = GetParam(); });
  user.answerNextMessage(rt::button::Ok);
  dispatch("Administracion", "ZAPLO");
  EXPECT_TRUE(journalArgs("RUN").empty());
  EXPECT_EQ(shownMessage().text,
            "Los datos de ingreso ya no corresponden a la sesi\xF3n: cierre el men\xFA y vuelva a abrirlo.");
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleSignOnTest, ::testing::Values("otro,s3creta,1,GRP,EMPRESA", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // The parameters cannot serve as test names, one being empty and the
                           // other full of commas, so each gets a name of its own.
                           return std::string(*info.param == '\0' ? "NeverBuilt" : "OtherUser");
                         });

TEST_F(AdministrationTest, ShellCharactersInTheSignOnRunNothingElse) {
  const std::filesystem::path first = folder_.path() / "first";
  const std::filesystem::path second = folder_.path() / "second";
  // If a shell read this line, the semicolon or the $( ) would run touch and leave a file at one
  // of the two paths. There is no comma in it, so the sign-on is not refused before it gets that
  // far.
  const std::string name = "ana;touch " + first.string() + " $(touch " + second.string() + ")";
  signOn(name, password, "1", "G1", "ACME|sh");
  dispatch("Administracion", "ZAPLO");

  EXPECT_EQ(journalArgs("RUN"), (std::vector<Args>{{"ZaPLO.exe", name + ",***,1,G1,ACME|sh", "nowait", "0"}}));
  // The program took the whole user name as it stands (its blanks escaped in the log).
  std::string logged = name;
  // The search resumes where the replacement was put; \x20 holds no blank itself, so the loop
  // moves on and ends.
  for (std::size_t at = logged.find(' '); at != std::string::npos; at = logged.find(' ', at)) logged.replace(at, 1, "\\x20");
  EXPECT_EQ(waitForLog(log_, 1),
            (std::vector<std::string>{"ZaPLO sign-on user=" + logged + " paso=1 group=G1 company=ACME|sh"}));
  // The files are looked for after waitForLog, when the program has already run and any touch
  // started ahead of it would have had its chance.
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  expectNoPasswordInTheJournal();
}

}  // namespace
