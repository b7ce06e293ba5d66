// How kove-host ends at each point where something waits (a box, the security
// definition's question, unsaved changes, a procedure's window) by a signal or
// the script's end; and how the command modes end on a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::TempFolder;

// The demo users' password, which the demo store is seeded with.
constexpr const char* password = "demo-clave";

// The demo configuration and its rights, copied: the store is made beside them.
fs::path copyConfig(const TempFolder& folder) {
  const fs::path source = fs::path(KOVE_SOURCE_DIR) / "config";
  for (const char* name : {"demo.ini", "demo-rights.ini"}) fs::copy_file(source / name, folder.path() / name);
  return folder.path() / "demo.ini";
}

std::vector<std::string> environment() {
  return {std::string("KOVE_PASSWORD=") + password, "PATH=/usr/bin:/bin"};
}

// The security definition with the right of ?Button1 for ADM changed to Oculto.
const std::string changedRights =
    "open\nkey AltF12\nanswer yes\nwait window WEK045\n"
    "choose ?Grupo \"ADM\"\nchoose ?Derecho1 \"Oculto\"\nwait idle\nshow\n";

struct WaitingPoint {
  const char* name;
  std::string script;  // up to the point
  const char* reached;  // printed once the steps that lead there ran
  bool drops;           // unsaved changes are dropped at the end
  int scriptEndCode;    // the exit code when the script ends there
};

enum class Way { Sigterm, Sigint, ScriptEnd };

const WaitingPoint points[] = {
    {"Box", "open\nkey AltF12\nshow\n", "window 1 P1$WINDOW", false, 1},
    {"Question", changedRights + "close\n", "Hay cambios sin guardar.", true, 1},
    {"UnsavedChanges", changedRights, "Hay cambios sin guardar.", true, 0},
    {"ProcedureRunning",
     "open\npress ?Button7\nwait idle\nchoose ?List1 \"Agrupaciones\"\nwait window Rave:BrwAGR\nshow\n",
     "Rave:BrwAGR", false, 0},
};

struct EndingCase {
  WaitingPoint point;
  Way way;
};

std::string caseName(const testing::TestParamInfo<EndingCase>& info) {
  const char* way = info.param.way == Way::Sigterm ? "Sigterm" : info.param.way == Way::Sigint ? "Sigint" : "ScriptEnd";
  return std::string(info.param.point.name) + way;
}

std::vector<EndingCase> everyCase() {
  std::vector<EndingCase> cases;
  for (const WaitingPoint& point : points) {
    for (Way way : {Way::Sigterm, Way::Sigint, Way::ScriptEnd}) cases.push_back({point, way});
  }
  return cases;
}

class HostEnding : public testing::TestWithParam<EndingCase> {};

// Whatever waits, the end closes it: the session ends in order (Kill called, no
// thread left behind), with the exit code of the way it ended, and unsaved
// changes are dropped with a note in the journal and on stderr.
TEST_P(HostEnding, EndsInOrderAndSaysWhatWasDropped) {
  const EndingCase& c = GetParam();
  TempFolder folder;
  const fs::path config = copyConfig(folder);
  // A signal comes while the script waits for a window that never opens.
  const std::string hold = c.way == Way::ScriptEnd ? "" : "timeout 600\nwait window NINGUNA\n";
  const fs::path script = folder.write("ending.kvs", c.point.script + hold);
  ChildProcess host({KOVE_HOST, "--script", script.string(), "--config", config.string()}, environment());
  ASSERT_TRUE(host.started());
  int expected = c.point.scriptEndCode;
  if (c.way != Way::ScriptEnd) {
    const int signal = c.way == Way::Sigterm ? SIGTERM : SIGINT;
    ASSERT_TRUE(host.waitForOut(c.point.reached)) << host.out() << host.err();
    ::kill(host.pid(), signal);
    expected = 128 + signal;
  }
  EXPECT_EQ(host.wait(), expected) << host.err();
  const auto kill = host.out().find("\tNIRO.Kill");
  EXPECT_NE(kill, std::string::npos) << host.out();
  EXPECT_NE(host.out().find("\tVORIS.Kill", kill), std::string::npos);
  EXPECT_EQ(host.err().find("threads still running"), std::string::npos) << host.err();
  if (c.point.drops) {
    EXPECT_NE(host.out().find("\tWEK045.DROP\tKove:TreeApp\tADM\t?Button1=1 \n"), std::string::npos) << host.out();
    EXPECT_NE(host.err().find("kove-host: dropped unsaved changes as the session ended: "
                              "WEK045.DROP Kove:TreeApp ADM ?Button1=1 \n"),
              std::string::npos)
        << host.err();
  } else {
    EXPECT_EQ(host.err().find("dropped"), std::string::npos) << host.err();
  }
  EXPECT_EQ(host.out().find("WEK045.SAVE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, HostEnding, testing::ValuesIn(everyCase()), caseName);

// Runs the host with a signal already pending when it starts, as one that comes
// at once: blocked before exec, so it waits for the host's own watch. The exit
// code, and stderr.
std::pair<int, std::string> runWithSignalPending(const std::vector<std::string>& args, int signal) {
  int err[2];
  if (::pipe(err) != 0) return {-1, {}};
  std::vector<std::string> argv{KOVE_HOST};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  std::vector<std::string> env = environment();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls safe after fork in a process with threads.
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    sigprocmask(SIG_BLOCK, &one, nullptr);
    ::kill(::getpid(), signal);
    ::dup2(err[1], 2);
    const int nothing = ::open("/dev/null", O_WRONLY);
    ::dup2(nothing, 1);
    ::execve(argv[0].c_str(), argp.data(), envp.data());
    ::_exit(127);
  }
  ::close(err[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return {-1, text};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1, text};
}

std::string dump(const fs::path& store) {
  ChildProcess host({KOVE_HOST, "--dump-rights", "-", "--store", store.string()}, environment());
  EXPECT_EQ(host.wait(), 0) << host.err();
  return host.out();
}

class CommandEnding : public testing::Test {
 protected:
  void SetUp() override {
    ChildProcess load({KOVE_HOST, "--load-rights", rights.string(), "--store", store.string()}, environment());
    ASSERT_EQ(load.wait(), 0) << load.err();
    before = dump(store);
    ASSERT_NE(before.find("[user CONSULTA]"), std::string::npos) << before;
  }

  TempFolder folder;
  const fs::path rights = fs::path(KOVE_SOURCE_DIR) / "config" / "demo-rights.ini";
  const fs::path store = folder.path() / "store.db";
  const fs::path other = folder.write("other.ini", "[user OTRO]\nrights = Kove:TreeApp 1 1 1 0\n");
  std::string before;
};

// A load that a signal reaches before its commit is rolled back: the store
// keeps what it held, and the command ends as the signal asks.
TEST_F(CommandEnding, ASignalDuringALoadRollsItBack) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const auto [code, err] = runWithSignalPending({"--load-rights", other.string(), "--store", store.string()}, signal);
    EXPECT_EQ(code, 128 + signal) << err;
    EXPECT_NE(err.find("the load was rolled back; the store is as it was"), std::string::npos) << signal << " " << code << " [" << err << "]";
    EXPECT_EQ(dump(store), before);
  }
}

// A load into a store it would make leaves no store behind.
TEST_F(CommandEnding, ASignalDuringALoadIntoANewStoreLeavesNone) {
  const fs::path made = folder.path() / "new.db";
  const auto [code, err] = runWithSignalPending({"--load-rights", other.string(), "--store", made.string()}, SIGTERM);
  EXPECT_EQ(code, 128 + SIGTERM) << err;
  EXPECT_NE(err.find("no store was made"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(made));
}

// A dump ends on a signal too, never with 0.
TEST_F(CommandEnding, ASignalEndsADump) {
  const auto [code, err] = runWithSignalPending({"--dump-rights", "-", "--store", store.string()}, SIGINT);
  EXPECT_EQ(code, 128 + SIGINT) << err;
}

}  // namespace
