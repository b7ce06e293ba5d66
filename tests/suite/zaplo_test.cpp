// The administration program: it hides the password from its command line at
// once and logs the sign-on without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace {

using suite_test::readFile;
using suite_test::TempFolder;

// The administration program as a child process with its output on pipes.
class Program {
 public:
  Program(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> argv{ZAPLO_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (auto& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, ZAPLO_PROGRAM, &actions, nullptr, argp.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Program() {
    if (pid_ > 0) wait();
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The first line the program writes to stdout, waiting up to 10 s.
  std::string firstLine() {
    while (outText_.find('\n') == std::string::npos && readSome(out_, outText_)) {
    }
    return outText_.substr(0, outText_.find('\n'));
  }
  // Waits for the end; the exit status, or -1 when it did not exit normally.
  int wait() {
    while (readSome(out_, outText_)) {
    }
    while (readSome(err_, errText_)) {
    }
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& out() const { return outText_; }
  const std::string& err() const { return errText_; }

 private:
  static bool readSome(int fd, std::string& into) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::string outText_, errText_;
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

// Keeps the limit on the size of files this process and its children write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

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

TEST(AdministrationProgram, FullDiskIsReportedWithItsReason) {
  Program program({"ana,pw,1,ADM,ACME"}, {"KOVE_ADMIN_LOG=/dev/full"});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(), 1);
  EXPECT_EQ(program.err(), "ZaPLO.exe: cannot write the log /dev/full: No space left on device\n");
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
