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
#include "launch_fixture.hpp"
#include "rights_file.hpp"
#include "rt/program.hpp"

namespace {

using testing_support::LaunchTest;
using Args = std::vector<std::string>;

constexpr const char* password = "s3creta";

std::string padded(std::string text) {
  text.resize(255, ' ');
  return text;
}

// The lines the administration program wrote to its log, once it has written
// expected of them (bounded wait).
std::vector<std::string> waitForLog(const std::filesystem::path& log, std::size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> lines;
  while (std::chrono::steady_clock::now() < deadline) {
    lines.clear();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= expected) break;
    std::this_thread::yield();
  }
  return lines;
}

class AdministrationTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    denta::setPassword(password);
    log_ = folder_.path() / "admin.log";
    setenv("KOVE_ADMIN_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KOVE_ADMIN_LOG");
    LaunchTest::TearDown();
  }

  void signOn(const std::string& signon) {
    window->run([&](rt::Window&) { state.signon = signon; });
  }
  std::pair<std::string, std::string> programAndCommand() {
    return window->run([this](rt::Window&) {
      return std::make_pair(std::string(state.program.view()), std::string(state.command.view()));
    });
  }
  void expectNoPasswordInTheJournal() {
    for (const rt::JournalEntry& entry : rt::journal().entries())
      EXPECT_EQ(entry.line().find(password), std::string::npos) << entry.line();
  }

  testing_support::TempFolder folder_;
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
  signOn(std::string("ana,") + password + ",1,GRP,EMPRESA");
  window->run([this](rt::Window&) { state.thread = 77; });
  dispatch(GetParam().module, GetParam().key);

  const auto [program, command] = programAndCommand();
  EXPECT_EQ(program, padded("ZaPLO.exe"));
  EXPECT_EQ(command, padded(std::string("ZaPLO.exe ana,") + password + ",1,GRP,EMPRESA"));
  EXPECT_EQ(journalArgs("RUN"), (std::vector<Args>{{"ZaPLO.exe", "ana,***,1,GRP,EMPRESA", "nowait", "0"}}));
  EXPECT_EQ(waitForLog(log_, 1), (std::vector<std::string>{"ZaPLO sign-on user=ana paso=1 group=GRP company=EMPRESA"}));
  EXPECT_EQ(window->run([this](rt::Window&) { return state.thread; }), 77);
  EXPECT_FALSE(menuHidden());
  expectNoPasswordInTheJournal();
}

// Both administration nodes carry the key; any module text not handled before
// reaches the program.
INSTANTIATE_TEST_SUITE_P(Nodes, AdministrationPathTest,
                         ::testing::Values(AdminCase{"Administracion", "ZAPLO"},
                                           AdminCase{"ADMINISTRACION", "zaplo   "},
                                           AdminCase{"Otro modulo", "ZAPLO"}, AdminCase{"", "ZaPLO"},
                                           AdminCase{" Hojas de Vida", "ZAPLO"}),
                         testing_support::CaseName{});

class NotAdministrationTest : public AdministrationTest, public ::testing::WithParamInterface<AdminCase> {};

TEST_P(NotAdministrationTest, OtherKeysRunNothing) {
  signOn("ana,x,1,GRP,EMPRESA");
  dispatch(GetParam().module, GetParam().key);
  EXPECT_TRUE(journalArgs("RUN").empty());
  EXPECT_TRUE(journalArgs("START").empty());
  EXPECT_EQ(programAndCommand().second, padded(""));
}

INSTANTIATE_TEST_SUITE_P(Keys, NotAdministrationTest,
                         ::testing::Values(AdminCase{"Administracion", "HUP:BRWTHY"},
                                           AdminCase{"Administracion", " ZAPLO"},
                                           AdminCase{"Administracion", "ZAPLO2"}),
                         testing_support::CaseName{});

TEST_F(AdministrationTest, CommandLineIsCutAt255) {
  const std::string company(240, 'C');
  const std::string signon = "ana,pw,1,G," + company;  // 251 characters
  signOn(signon);
  dispatch("Administracion", "ZAPLO");
  const std::string line = ("ZaPLO.exe " + signon).substr(0, 255);
  EXPECT_EQ(programAndCommand().second, line);
  const auto runs = journalArgs("RUN");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (Args{"ZaPLO.exe", line.substr(10), "nowait", "0"}));
  EXPECT_EQ(waitForLog(log_, 1),
            (std::vector<std::string>{"ZaPLO sign-on user=ana paso=1 group=G company=" + line.substr(21)}));
}

TEST_F(AdministrationTest, ShellCharactersInTheSignOnRunNothingElse) {
  const std::filesystem::path first = folder_.path() / "first";
  const std::filesystem::path second = folder_.path() / "second";
  const std::string user = "ana;touch " + first.string() + " $(touch " + second.string() + ")";
  signOn(user + "," + password + ",1,G1,ACME|sh");
  dispatch("Administracion", "ZAPLO");

  EXPECT_EQ(journalArgs("RUN"), (std::vector<Args>{{"ZaPLO.exe", user + ",***,1,G1,ACME|sh", "nowait", "0"}}));
  // The program took the whole user name as it stands.
  EXPECT_EQ(waitForLog(log_, 1),
            (std::vector<std::string>{"ZaPLO sign-on user=" + user + " paso=1 group=G1 company=ACME|sh"}));
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  expectNoPasswordInTheJournal();
}

}  // namespace
