/*
 * Checks how programs are found, started, journalled and reaped. rt::RUN takes a command line,
 * rt::runProgram an argument vector, and rt::findProgram only looks a name up. Tests of what the
 * child receives start rtcore_probe, which writes a report to the path in RTCORE_PROBE_OUT, and
 * readReport parses it. The fixture sets that variable, and a run has to be waited for before its
 * report is read. The reaping tests start children without waiting and poll rt::unreapedChildren
 * until it reaches zero.
 */
#include "rt/program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "rt/journal.hpp"
#include "scoped_env.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ScopedEnv;

// The link /proc/self/exe gives the folder of the running test binary whatever the current folder
// is. The tests expect rtcore_probe beside it.
fs::path testFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Changes the process-wide current folder for one scope. The old folder is read before the change
// and restored by the destructor, so the object must not outlive the folder it was given.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const fs::path& to) : old_(fs::current_path()) { fs::current_path(to); }
  ~ScopedCurrentFolder() { fs::current_path(old_); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  fs::path old_;
};

// What the probe wrote about itself.
struct ProbeReport {
  std::vector<std::string> args;
  std::string session, blocked, ignored, fds;
};

// Follows the probe's layout exactly: the count, one "arg size:bytes" record for each argument,
// then four lines in fixed order. The count includes the program's name, so the loop starts at 1.
// A missing report leaves word empty and fails the first expectation.
ProbeReport readReport(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string word;
  int argc = 0;
  in >> word >> argc;
  EXPECT_EQ(word, "argc");
  // Takes the newline that >> leaves behind. With no arguments, getline would otherwise read it as
  // an empty session line and shift the fields after it.
  in.get();
  ProbeReport r;
  for (int i = 1; i < argc; ++i) {
    std::size_t size = 0;
    in >> word >> size;
    in.get();  // ':'
    std::string arg(size, '\0');
    // Read by length and not by line, so an argument may itself hold newlines or blanks.
    in.read(arg.data(), static_cast<std::streamsize>(size));
    in.get();
    r.args.push_back(arg);
  }
  // Must keep the order in which the probe writes these lines. With no descriptors open the last
  // line is just "fds", without a blank, and gives an empty field.
  for (std::string* field : {&r.session, &r.blocked, &r.ignored, &r.fds}) {
    std::string line;
    std::getline(in, line);
    const auto blank = line.find(' ');
    *field = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  return r;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override { rt::journal().clear(); }
  fs::path reportFile() const { return folder.path() / "report"; }
  ProbeReport probe() const { return readReport(reportFile()); }

  testing_support::TempFolder folder;
  // Declared after folder because its initializer calls reportFile(), which uses folder; members
  // are initialized in the order of their declaration.
  ScopedEnv out{"RTCORE_PROBE_OUT", reportFile().string()};
};

TEST_F(ProgramTest, ArgumentReachesTheProgramByteForByteAndNoShellRuns) {
  const std::string p = folder.path().string();
  // Each touch hangs on a different piece of shell syntax, so a shell anywhere on the way would
  // leave a file that names the syntax it obeyed.
  const std::string argument = "JUAN,cl'a\"ve  ; touch " + p + "/semicolon | touch " + p + "/pipe $(touch " +
                               p + "/subst) `touch " + p + "/tick` && touch " + p + "/and \\ *";
  EXPECT_EQ(rt::RUN("rtcore_probe " + argument + "   ", true), 0);
  EXPECT_EQ(probe().args, std::vector<std::string>{argument});
  for (const char* f : {"semicolon", "pipe", "subst", "tick", "and"}) {
    EXPECT_FALSE(fs::exists(folder.path() / f)) << f;
  }
}

TEST_F(ProgramTest, BlanksAloneAfterTheNameGiveNoArgument) {
  for (const char* line : {"rtcore_probe", "rtcore_probe     "}) {
    EXPECT_EQ(rt::RUN(line, true), 0) << line;
    EXPECT_TRUE(probe().args.empty()) << line;
  }
}

TEST_F(ProgramTest, LeadingBlanksOfTheArgumentAreKept) {
  // Three blanks follow the name: the first separates it from the argument and the other two
  // belong to the argument. The two at the end are dropped.
  EXPECT_EQ(rt::RUN("rtcore_probe   a  b  ", true), 0);
  EXPECT_EQ(probe().args, std::vector<std::string>{"  a  b"});
}

TEST_F(ProgramTest, WaitReturnsTheExitStatus) {
  ScopedEnv code("RTCORE_PROBE_EXIT", "7");
  EXPECT_EQ(rt::RUN("rtcore_probe", true), 7);
}

TEST_F(ProgramTest, ChildStartsWithItsOwnSessionCleanSignalsAndNoInheritedDescriptors) {
  sigset_t usr1, previousMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  // A blocked signal and an ignored one both survive exec, and so does a descriptor without
  // close-on-exec. Starting the child has to reset them on purpose.
  pthread_sigmask(SIG_BLOCK, &usr1, &previousMask);
  struct sigaction ignore {}, previousAction {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR2, &ignore, &previousAction);
  const int leaked = open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose

  const int status = rt::RUN("rtcore_probe", true);

  // The parent's state is put back before the first ASSERT, which returns from the test when it
  // fails.
  close(leaked);
  sigaction(SIGUSR2, &previousAction, nullptr);
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  // The probe lists descriptors above 2 only, so a lower number would make the check on fds prove
  // nothing.
  ASSERT_GE(leaked, 3);
  ASSERT_EQ(status, 0);
  const ProbeReport r = probe();
  EXPECT_EQ(r.session, "own");
  EXPECT_EQ(r.blocked, "0000000000000000");
  // glibc leaves its own two internal signals (32, 33) ignored in every spawned
  // child; the standard signals are what a parent could have changed.
  constexpr unsigned long long StandardSignals = 0x7FFFFFFF;
  // Signal n is bit n-1, so the mask covers signals 1 to 31. The signals 32 and 33 are bits 31 and
  // 32, just outside it.
  EXPECT_EQ(std::stoull(r.ignored, nullptr, 16) & StandardSignals, 0u) << r.ignored;
  EXPECT_EQ(r.fds, "");
}

TEST_F(ProgramTest, RunProgramPassesTheVectorWhole) {
  const std::vector<std::string> argv{"rtcore_probe", "x y", "", " z "};
  EXPECT_EQ(rt::runProgram(argv, true), 0);
  EXPECT_EQ(probe().args, (std::vector<std::string>{"x y", "", " z "}));
  const auto runs = rt::journal().entries("RUN");
  ASSERT_EQ(runs.size(), 1u);
  // The journal adds two fields after the arguments: whether the call waited, and its result.
  EXPECT_EQ(runs[0].args, (std::vector<std::string>{"rtcore_probe", "x y", "", " z ", "wait", "0"}));
}

TEST_F(ProgramTest, RunIsJournalledAsGivenOrInTheFormTheCallerMasked) {
  // The third argument replaces only what is journalled. The probe still receives the real text,
  // as the next check shows.
  EXPECT_EQ(rt::RUN("rtcore_probe JUAN,clave,1,G,E", true, "rtcore_probe JUAN,***,1,G,E"), 0);
  EXPECT_EQ(probe().args, (std::vector<std::string>{"JUAN,clave,1,G,E"}));
  EXPECT_EQ(rt::RUN("rtcore_probe", true), 0);
  const auto runs = rt::journal().entries("RUN");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].args, (std::vector<std::string>{"rtcore_probe", "JUAN,***,1,G,E", "wait", "0"}));
  EXPECT_EQ(runs[1].args, (std::vector<std::string>{"rtcore_probe", "wait", "0"}));
}

TEST_F(ProgramTest, ProgramThatCannotBeFoundGivesMinusOne) {
  // The name ends at the first blank, so the line with a leading blank has an empty name and is
  // not found.
  for (const char* line : {"rtcore_no_such_program x", "", " rtcore_probe", "/nonexistent/rtcore_probe"}) {
    EXPECT_EQ(rt::RUN(line, true), -1) << line;
    EXPECT_EQ(rt::RUN(line, false), -1) << line;
  }
  EXPECT_EQ(rt::runProgram({}, true), -1);
  const auto runs = rt::journal().entries("RUN");
  // Four lines, each run with and without waiting, and the empty vector make nine: failed starts
  // are journalled too.
  ASSERT_EQ(runs.size(), 9u);
  EXPECT_EQ(runs[0].args, (std::vector<std::string>{"rtcore_no_such_program", "x", "wait", "-1"}));
  EXPECT_EQ(runs[1].args.back(), "-1");
  EXPECT_FALSE(fs::exists(reportFile()));
}

TEST_F(ProgramTest, CurrentFolderAndRelativePathEntriesAreNeverSearched) {
  fs::copy_file(testFolder() / "rtcore_probe", folder.path() / "rtcore_here");
  ScopedCurrentFolder here(folder.path());
  {
    // The empty entry between the two colons traditionally means the current folder, so it has to
    // be skipped like "." and "./".
    ScopedEnv path("PATH", ".::relative:./");
    EXPECT_EQ(rt::findProgram("rtcore_here"), "");
    EXPECT_EQ(rt::RUN("rtcore_here", true), -1);
  }
  // The same folder given as an absolute path is searched, so the file was runnable and only the
  // form of the entry kept it from being found.
  ScopedEnv path("PATH", "/nonexistent:" + folder.path().string());
  EXPECT_EQ(rt::findProgram("rtcore_here"), (folder.path() / "rtcore_here").string());
}

TEST_F(ProgramTest, HostFolderComesBeforePath) {
  fs::copy_file(testFolder() / "rtcore_probe", folder.path() / "rtcore_probe");
  ScopedEnv path("PATH", folder.path().string());
  EXPECT_EQ(rt::findProgram("rtcore_probe"), (testFolder() / "rtcore_probe").string());
}

TEST_F(ProgramTest, OnlyExecutableFilesAreFound) {
  std::ofstream(folder.path() / "rtcore_plain") << "data";
  // A directory normally has execute bits, which mean permission to enter it, so testing those
  // bits alone would accept it.
  fs::create_directory(folder.path() / "rtcore_dir");
  ScopedEnv path("PATH", folder.path().string());
  EXPECT_EQ(rt::findProgram("rtcore_plain"), "");
  EXPECT_EQ(rt::findProgram("rtcore_dir"), "");
  // What the caller can tell the user: there but not runnable, or nowhere.
  struct Why {
    const char* name;
    int error;
  };
  for (const Why& c : {Why{"rtcore_plain", EACCES}, Why{"rtcore_dir", EACCES}, Why{"rtcore_nowhere", ENOENT}}) {
    // Cleared so that a value left by an earlier call cannot pass for the reason of this one.
    errno = 0;
    EXPECT_EQ(rt::RUN(c.name, false), -1) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
  const std::string given = (testFolder() / "rtcore_probe").string();
  EXPECT_EQ(rt::findProgram(given), given);
}

// Children of this process that have ended and are not yet reaped.
int zombieChildren() {
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    // The program's name stands in parentheses and may itself hold blanks or ")". Only after the
    // last ")" are the state and the parent sure to be the next two fields.
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && state == 'Z') ++zombies;
  }
  return zombies;
}

template <class Pred>
bool waitUntil(Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(ProgramReaping, ManyRunsWithoutWaitingLeaveNoZombie) {
  for (int i = 0; i < 200; ++i) ASSERT_EQ(rt::RUN("rtcore_probe", false), 0) << i;
  // The runtime's own count has to reach zero first; then /proc is asked, so the result does not
  // rest on that count alone.
  EXPECT_TRUE(waitUntil([] { return rt::unreapedChildren() == 0; }));
  EXPECT_EQ(zombieChildren(), 0);
}

TEST(ProgramReaping, ChildrenAreReapedEvenWithNoDescriptorLeft) {
  // A few spare descriptors keep room under the limit for the child, which
  // inherits it but not them; then the lowest free descriptor becomes the limit,
  // so that no pidfd can be opened.
  std::vector<int> spare;
  for (int i = 0; i < 8; ++i) spare.push_back(fcntl(0, F_DUPFD_CLOEXEC, 0));
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  // The soft limit is one above the highest number allowed. If the spares took 3 to 10, lowestFree
  // is 11 and the limit allows 0 to 10, all in use.
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<int> results;
  for (int i = 0; i < 5; ++i) results.push_back(rt::RUN("rtcore_probe", false));
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
  for (int fd : spare) close(fd);

  // Checked only now, with the limit restored, so that reporting a failure does not itself run
  // short of descriptors.
  EXPECT_EQ(results, std::vector<int>(5, 0));
  EXPECT_TRUE(waitUntil([] { return rt::unreapedChildren() == 0; }));
  EXPECT_EQ(zombieChildren(), 0);
}

TEST(ProgramReaping, SigchldHandlingIsLeftAlone) {
  struct sigaction before {}, after {};
  sigaction(SIGCHLD, nullptr, &before);
  ASSERT_EQ(rt::RUN("rtcore_probe", false), 0);
  // Waiting for the reaping first means the comparison also covers whatever the runtime does to
  // collect a child.
  EXPECT_TRUE(waitUntil([] { return rt::unreapedChildren() == 0; }));
  sigaction(SIGCHLD, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_EQ(after.sa_flags, before.sa_flags);
}

}  // namespace
