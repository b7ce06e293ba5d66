// The administration program: it hides the password from its command line at
// once and logs the sign-on without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "child_process.hpp"
#include "failing_calls.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::TempFolder;

// The administration program as a child process with its output on pipes.
class Program : public testing_support::ChildProcess {
 public:
  Program(const std::vector<std::string>& args, std::vector<std::string> env)
      : ChildProcess(withProgram(args), std::move(env)) {}

 private:
  static std::vector<std::string> withProgram(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ZAPLO_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
};

constexpr const char* password = "Pw-7xQ!zeta";

TEST(AdministrationProgram, HidesThePasswordFromItsCommandLineWhileRunning) {
  TempFolder folder;
  const auto log = folder.path() / "admin.log";
  const auto hold = folder.path() / "release";
  Program program({std::string("ana,") + password + ",1,ADM,ACME S.A."},
                  {"KOVE_ADMIN_LOG=" + log.string(), "KOVE_ADMIN_HOLD=" + hold.string()});
  ASSERT_TRUE(program.started());
  // The sign-on line comes after the password has been overwritten.
  EXPECT_EQ(program.firstLine(), "ZaPLO sign-on user=ana paso=1 group=ADM company=ACME\\x20S.A.");

  const std::string cmdline = readFile("/proc/" + std::to_string(program.pid()) + "/cmdline");
  EXPECT_EQ(cmdline.find(password), std::string::npos);
  EXPECT_NE(cmdline.find("ana,"), std::string::npos) << "the rest of the command line stays";
  EXPECT_NE(cmdline.find(",1,ADM,ACME S.A."), std::string::npos);

  std::ofstream(hold).put('\n');
  EXPECT_EQ(program.wait(), 0) << program.err();
  const std::string logged = readFile(log);
  EXPECT_EQ(logged, "ZaPLO sign-on user=ana paso=1 group=ADM company=ACME\\x20S.A.\n");
  EXPECT_EQ(logged.find(password), std::string::npos);
}

TEST(AdministrationProgram, LogAppendsAndTheCompanyKeepsItsCommas) {
  TempFolder folder;
  const auto log = folder.write("admin.log", "earlier line\n");
  Program program({std::string("ana,") + password + ", ,ADM,ACME, Ltda."},
                  {"KOVE_ADMIN_LOG=" + log.string()});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(readFile(log),
            "earlier line\nZaPLO sign-on user=ana paso=\\x20 group=ADM company=ACME,\\x20Ltda.\n");
  EXPECT_EQ(program.out().find(password), std::string::npos);
}

struct LoggedField {
  const char* name;
  const char* argument;
  const char* line;
};
void PrintTo(const LoggedField& c, std::ostream* os) { *os << c.name; }

class LoggedFieldTest : public testing::TestWithParam<LoggedField> {};

// No field can forge another field or a second line: the log reads back whole.
TEST_P(LoggedFieldTest, IsEscapedSoItReadsBackUnambiguously) {
  Program program({GetParam().argument}, {});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(), 0) << program.err();
  EXPECT_EQ(program.out(), std::string(GetParam().line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggedFieldTest,
    testing::Values(
        LoggedField{"LineBreakAndBackslash", "ana\nZaPLO sign-on user=root,pw,1,G\\,C",
                    "ZaPLO sign-on user=ana\\x0AZaPLO\\x20sign-on\\x20user\\x3Droot paso=1 group=G\\\\ company=C"},
        LoggedField{"BlanksAndEquals", "u paso=9 group=ROOT,pw,1,G,C",
                    "ZaPLO sign-on user=u\\x20paso\\x3D9\\x20group\\x3DROOT paso=1 group=G company=C"},
        LoggedField{"CarriageReturnAndEscape", "a\r\x1B[2J,pw,=,G\x7F,C o=",
                    "ZaPLO sign-on user=a\\x0D\\x1B[2J paso=\\x3D group=G\\x7F company=C\\x20o\\x3D"}),
    [](const testing::TestParamInfo<LoggedField>& info) { return std::string(info.param.name); });

// A line that does not fit is taken back: the log keeps only whole lines.
TEST(AdministrationProgram, LineThatDoesNotFitLeavesNoTornLine) {
  TempFolder folder;
  const std::string earlier = "earlier line\n";
  const auto log = folder.write("admin.log", earlier);
  std::unique_ptr<Program> program;
  {
    const FileSizeLimit limit(earlier.size() + 20);
    program = std::make_unique<Program>(std::vector<std::string>{"ana,pw,1,ADM,ACME"},
                                        std::vector<std::string>{"KOVE_ADMIN_LOG=" + log.string()});
  }
  ASSERT_TRUE(program->started());
  EXPECT_EQ(program->wait(), 1);
  EXPECT_EQ(readFile(log), earlier);
  EXPECT_EQ(program->err(), "ZaPLO.exe: cannot write the log " + log.string() + ": File too large\n");
}

// The log is a regular file or a new one: a link is not followed, a FIFO never
// holds the program (with or without a reader) and a device is not written.
TEST(AdministrationProgram, ALogThatIsNoRegularFileIsRefusedAtOnce) {
  TempFolder folder;
  const auto target = folder.write("target.log", "kept\n");
  const auto link = folder.path() / "link.log";
  std::filesystem::create_symlink(target, link);
  const auto fifo = folder.path() / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  for (const std::string& log : {link.string(), fifo.string(), std::string("/dev/full")}) {
    Program program({"ana,pw,1,ADM,ACME"}, {"KOVE_ADMIN_LOG=" + log});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.wait(), 1) << log;
    EXPECT_EQ(program.err(), "ZaPLO.exe: cannot write the log " + log +
                                 ": not a regular file (a link, a FIFO or a device)\n");
    if (log == fifo.string()) {
      ::close(reader);
      Program alone({"ana,pw,1,ADM,ACME"}, {"KOVE_ADMIN_LOG=" + log});
      EXPECT_EQ(alone.wait(), 1);
      EXPECT_NE(alone.err().find("not a regular file"), std::string::npos) << alone.err();
    }
  }
  EXPECT_EQ(readFile(target), "kept\n");
}

struct BadSignOn {
  const char* name;
  std::vector<std::string> args;
};
void PrintTo(const BadSignOn& c, std::ostream* os) { *os << c.name; }

class MalformedSignOn : public testing::TestWithParam<BadSignOn> {};

TEST_P(MalformedSignOn, IsRefusedWithExitCodeTwo) {
  Program program(GetParam().args, {});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(), 2);
  EXPECT_FALSE(program.err().empty());
  EXPECT_TRUE(program.out().empty());
  EXPECT_EQ(program.err().find(password), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSignOn,
    testing::Values(BadSignOn{"NoArgument", {}},
                    BadSignOn{"TwoArguments", {"ana,pw,1,G,C", "extra"}},
                    BadSignOn{"FourFields", {std::string("ana,") + password + ",1,ADM"}},
                    BadSignOn{"EmptyPaso", {std::string("ana,") + password + ",,ADM,ACME"}},
                    BadSignOn{"LongPaso", {std::string("ana,") + password + ",12,ADM,ACME"}}),
    [](const testing::TestParamInfo<BadSignOn>& info) { return std::string(info.param.name); });

}  // namespace
