// kove-host seen from outside: how it ends on a signal, what its environment and
// its children's hold, the terminal it leaves behind, and what the menu says
// when the administration program cannot start.
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.hpp"
#include "host_run.hpp"
#include "pseudo_terminal.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::ChildProcess;

constexpr const char* password = "demo-clave";

// The journal line of a call, as the host prints it in script mode.
std::string call(const std::string& name) { return "\t" + name; }

using host_testing::demoConfig;
using host_testing::environment;

std::vector<std::string> scriptMode(const std::string& host, const std::filesystem::path& script,
                                    const TempFolder& folder) {
  return {host, "--script", script.string(), "--config", demoConfig(folder)};
}

const char* const adminScript =
    "open\n"
    "press ?Button7\n"
    "wait idle\n"
    "choose ?List1 \"Modulo de Administracion\"\n"
    "answer ok\n";

// The children of a process, by their /proc/<pid>/stat.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readFile(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // After "pid (comm)": the state, then the parent's pid.
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// The password never reaches the environment of the host or its children; the
// host ends in order on SIGTERM while the administration program still runs.
TEST(HostProcess, PasswordLeavesTheEnvironmentAndReachesNoChild) {
  TempFolder folder;
  const auto script = folder.write("admin.kvs", adminScript);
  const auto hold = folder.path() / "release";
  ChildProcess host(scriptMode(KOVE_HOST, script, folder),
                    environment(folder, {std::string("KOVE_PASSWORD=") + password, "KOVE_ADMIN_HOLD=" + hold.string()}),
                    -1, folder.path());
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(host.waitForOut("ZaPLO sign-on user=demo")) << host.out() << host.err();

  const std::string hostEnvironment = readFile("/proc/" + std::to_string(host.pid()) + "/environ");
  EXPECT_FALSE(hostEnvironment.empty());
  EXPECT_EQ(hostEnvironment.find(password), std::string::npos);
  const std::vector<pid_t> children = childrenOf(host.pid());
  ASSERT_EQ(children.size(), 1u);
  const std::string childEnvironment = readFile("/proc/" + std::to_string(children[0]) + "/environ");
  EXPECT_NE(childEnvironment.find("KOVE_ADMIN_HOLD="), std::string::npos);
  EXPECT_EQ(childEnvironment.find("KOVE_PASSWORD"), std::string::npos);

  std::ofstream(hold).put('\n');
  ::kill(host.pid(), SIGTERM);
  EXPECT_EQ(host.wait(), 128 + SIGTERM) << host.err();
  EXPECT_EQ(host.out().find(password), std::string::npos);
}

struct Ending {
  const char* name;
  int signal;
  bool windows;
};
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class EndingSignal : public testing::TestWithParam<Ending> {};

// An ending signal closes the menus, waits for their threads, calls Kill and
// exits with 128 + the signal.
TEST_P(EndingSignal, EndsTheSessionInOrder) {
  if (GetParam().windows && !KOVE_HOST_HAS_WINDOW) GTEST_SKIP() << "built without the Qt view";
  TempFolder folder;
  const auto script = folder.write("open.kvs", "open\nanswer ok\n");
  std::vector<std::string> argv = GetParam().windows
                                      ? std::vector<std::string>{KOVE_HOST, "--trace", "--config", demoConfig(folder)}
                                      : scriptMode(KOVE_HOST, script, folder);
  ChildProcess host(argv,
                    environment(folder, {std::string("KOVE_PASSWORD=") + password, "QT_QPA_PLATFORM=offscreen"}),
                    -1, folder.path());
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(host.waitForOut(GetParam().windows ? call("VORIS.Init") : call("NOTIFY") + "\t1\t1\t0"))
      << host.out() << host.err();
  ::kill(host.pid(), GetParam().signal);
  EXPECT_EQ(host.wait(), 128 + GetParam().signal) << host.err();
  const auto kill = host.out().find(call("NIRO.Kill"));
  EXPECT_NE(kill, std::string::npos) << host.out();
  EXPECT_NE(host.out().find(call("VORIS.Kill"), kill), std::string::npos);
  EXPECT_EQ(host.err().find("threads still running"), std::string::npos) << host.err();
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingSignal,
                         testing::Values(Ending{"ScriptSigterm", SIGTERM, false}, Ending{"ScriptSigint", SIGINT, false},
                                         Ending{"ScriptSighup", SIGHUP, false},
                                         Ending{"WindowSigterm", SIGTERM, true}, Ending{"WindowSigint", SIGINT, true},
                                         Ending{"WindowSighup", SIGHUP, true}),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Script mode runs a whole menu without Qt in the process: the view is loaded
// only for window and screenshot modes.
TEST(HostProcess, ScriptModeLoadsNoQt) {
  TempFolder folder;
  const auto script = folder.write("open.kvs", "open\nanswer ok\n");
  ChildProcess host(scriptMode(KOVE_HOST, script, folder),
                    environment(folder, {std::string("KOVE_PASSWORD=") + password}), -1, folder.path());
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(host.waitForOut(call("NOTIFY") + "\t1\t1\t0")) << host.out() << host.err();
  const std::string maps = readFile("/proc/" + std::to_string(host.pid()) + "/maps");
  ::kill(host.pid(), SIGTERM);
  EXPECT_EQ(host.wait(), 128 + SIGTERM);
  ASSERT_NE(maps.find("libkove.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libQt6"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libkove_host_window"), std::string::npos) << maps;
}

// The program finds the host's library from its own folder: without it there, the
// library is named and the program ends as one that cannot start.
TEST(HostProcess, AwayFromItsLibraryTheProgramNamesIt) {
  TempFolder folder;
  const auto alone = folder.path() / "kove-host";
  std::filesystem::copy_file(KOVE_HOST, alone);
  ChildProcess host({alone.string(), "--script", "none.kvs"}, environment(folder, {}), -1, folder.path());
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.wait(), 127);
  EXPECT_NE(host.err().find("libkove_host_core.so"), std::string::npos) << host.err();
}

// A procedure chosen as the script ends opens its window while the host is
// already closing: it is closed too, and the host ends at once.
TEST(HostProcess, OptionChosenJustBeforeTheEndDoesNotStallIt) {
  TempFolder folder;
  const auto script = folder.write("late.kvs",
                                   "open\n"
                                   "press ?Button7\n"
                                   "wait idle\n"
                                   "choose ?List1 \"Oficios, Puestos o Cargos\"\n");
  ChildProcess host(scriptMode(KOVE_HOST, script, folder),
                    environment(folder, {std::string("KOVE_PASSWORD=") + password}), -1, folder.path());
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.wait(), 0) << host.err();
  EXPECT_EQ(host.err(), "");
  EXPECT_NE(host.out().find(call("VORIS.Kill")), std::string::npos);
}

// A screenshot for a user the menu turns away says so as the menu ends, and
// writes no picture.
TEST(HostProcess, ScreenshotForAUserWithoutTheMenuSaysTheMenuEnded) {
  if (!KOVE_HOST_HAS_WINDOW) GTEST_SKIP() << "built without the Qt view";
  TempFolder folder;
  folder.write("rights.ini", "[user demo]\nallow = ZAPLO\n");
  const auto config = folder.write("host.ini",
                                   "[glo]\nusuario = demo\ngrupo = ADM\n"
                                   "[wek]\naplicacion = HOJASVIDA\nusuario = demo\ngrupo = ADM\n"
                                   "[rights]\nfile = rights.ini\n");
  const auto picture = folder.path() / "menu.png";
  ChildProcess host({KOVE_HOST, "--screenshot", picture.string(), "--config", config.string()},
                    environment(folder, {std::string("KOVE_PASSWORD=") + password, "QT_QPA_PLATFORM=offscreen"}),
                    -1, folder.path());
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.wait(), 1);
  EXPECT_NE(host.err().find("kove-host: the menu ended without opening its window\n"), std::string::npos)
      << host.err();
  EXPECT_FALSE(std::filesystem::exists(picture));
}

using Terminal = testing_support::PseudoTerminal;

class PromptInterrupted : public testing::TestWithParam<Ending> {};

// Interrupted at the password prompt, asked on its terminal, the host gives the
// terminal back with its echo on.
TEST_P(PromptInterrupted, LeavesTheTerminalEchoing) {
  TempFolder folder;
  const auto script = folder.write("open.kvs", "open\n");
  Terminal terminal;
  ASSERT_GE(terminal.slave(), 0);
  ASSERT_EQ(terminal.echoes(), true);
  ChildProcess host(scriptMode(KOVE_HOST, script, folder), environment(folder, {}), -1, folder.path(),
                    terminal.name());
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(terminal.waitFor("Contrase")) << host.err();
  EXPECT_EQ(terminal.echoes(), false);
  ::kill(host.pid(), GetParam().signal);
  EXPECT_EQ(host.wait(), 128 + GetParam().signal) << host.err();
  EXPECT_EQ(terminal.echoes(), true);
}

INSTANTIATE_TEST_SUITE_P(Cases, PromptInterrupted,
                         testing::Values(Ending{"Sigint", SIGINT, false}, Ending{"Sigterm", SIGTERM, false},
                                         Ending{"Sighup", SIGHUP, false}),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

struct Unstartable {
  const char* name;
  bool present;  // a ZaPLO.exe that may not be run lies beside the host
  const char* why;  // the system's words, the box's detail
};
void PrintTo(const Unstartable& c, std::ostream* os) { *os << c.name; }

class AdministrationUnstartable : public testing::TestWithParam<Unstartable> {};

// A host (the program and its libraries) in a tree of its own, without a runnable
// ZaPLO.exe beside it or on PATH: the menu tells the user.
TEST_P(AdministrationUnstartable, TheMenuTellsTheUser) {
  TempFolder folder;
  namespace fs = std::filesystem;
  fs::create_directory(folder.path() / "bin");
  fs::copy_file(KOVE_HOST, folder.path() / "bin/kove-host");
  // The libraries where the program looks for them: the build's own folder.
  const fs::path libraries = folder.path() / "bin" / KOVE_LIBDIR_FROM_BINDIR;
  fs::create_directories(libraries.parent_path());
  fs::create_directory_symlink(fs::path(KOVE_MODULE).parent_path(), libraries);
  if (GetParam().present) {
    const auto program = folder.write("bin/ZaPLO.exe", "#!/bin/sh\nexit 0\n");
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
  }
  const auto script = folder.write("admin.kvs", std::string(adminScript) + "close\nwait closed\n");
  ChildProcess host(scriptMode((folder.path() / "bin/kove-host").string(), script, folder),
                    environment(folder, {std::string("KOVE_PASSWORD=") + password}), -1, folder.path());
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.wait(), 0) << host.err();
  EXPECT_NE(host.out().find(call("RUN") + "\tZaPLO.exe\tdemo,***,1,ADM,Demostracion S.A.\tnowait\t-1"),
            std::string::npos)
      << host.out();
  EXPECT_NE(host.out().find("message \"Administraci\xC3\xB3n\" icon exclamation buttons ok"), std::string::npos);
  EXPECT_NE(host.out().find("No se pudo iniciar el programa de administraci\xC3\xB3n ZaPLO.exe: no se encuentra o "
                            "no es ejecutable.\n  detail: ZaPLO.exe: " + std::string(GetParam().why) + "\n"),
            std::string::npos)
      << host.out();
}

INSTANTIATE_TEST_SUITE_P(Cases, AdministrationUnstartable,
                         testing::Values(Unstartable{"Missing", false, "No such file or directory"},
                                         Unstartable{"NotExecutable", true, "Permission denied"}),
                         [](const testing::TestParamInfo<Unstartable>& info) { return std::string(info.param.name); });

}  // namespace
