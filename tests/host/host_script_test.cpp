// kove-host --script as a user runs it: the security definition script defines a
// right through Alt+F12 and the next menu shows its effect.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct HostRun {
  int exitCode = -1;  // -1: killed or did not end
  std::string output;  // stdout and stderr, as they came
};

// Runs kove-host with these arguments and its output on one pipe, at most bound long.
HostRun runHost(std::vector<std::string> args, std::chrono::milliseconds bound = 60s) {
  HostRun run;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
  args.insert(args.begin(), KOVE_HOST);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string password = "KOVE_PASSWORD=clave-de-prueba";
  std::string platform = "QT_QPA_PLATFORM=offscreen";
  char* env[] = {password.data(), platform.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, KOVE_HOST, &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (spawned != 0) {
    ::close(pipe[0]);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wanted{pipe[0], POLLIN, 0};
    if (left <= 0ms || ::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The demo configuration in a folder of the test's own, so the rights it saves
// land in a store made for this run and never in the demo's.
class DemoCopy {
 public:
  DemoCopy() : folder_(std::filesystem::temp_directory_path() / ("kove-host-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (const char* name : {"demo.ini", "demo-rights.ini"})
      std::filesystem::copy_file(std::filesystem::path(KOVE_SOURCE_DIR) / "config" / name, folder_ / name);
  }
  ~DemoCopy() { std::filesystem::remove_all(folder_); }
  DemoCopy(const DemoCopy&) = delete;
  DemoCopy& operator=(const DemoCopy&) = delete;
  std::string config() const { return (folder_ / "demo.ini").string(); }

 private:
  std::filesystem::path folder_;
};

TEST(HostScript, TheSecurityDefinitionHidesAButtonOnTheNextMenuOnly) {
  const DemoCopy demo;
  const HostRun run =
      runHost({"--script", KOVE_SOURCE_DIR "/scripts/security-definition.kvs", "--config", demo.config()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  // The question of Alt+F12, then the window of the five controls.
  EXPECT_NE(out.find("  Define Seguridad en KOVE\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\tWEK045\t?Button1,?loc:find,?Button7,?Button4,?Button8\t0\n"), std::string::npos);
  EXPECT_NE(out.find("window 2 WEK045 \"Seguridad: Kove:TreeApp\""), std::string::npos);
  EXPECT_NE(out.find("field 15 ?Estado prompt \"Derechos del grupo ADM guardados.\""), std::string::npos);
  const std::size_t saved = out.find(
      "\tWEK045.SAVE\tKove:TreeApp\tADM\t?Button1=1 \t?loc:find=0 \t?Button7=0 \t?Button4=0 \t?Button8=0 \n");
  ASSERT_NE(saved, std::string::npos) << out;

  // Shown after the save: the open menu keeps its button, the next one hides it.
  const std::string shownButton = "field 1 ?Button1 button \"Definidos por Usuario\" at";
  const std::string hiddenButton = "field 1 ?Button1 button \"Definidos por Usuario\" hidden at";
  const std::size_t openMenu = out.find("window 1 P1$WINDOW", saved);
  const std::size_t nextMenu = out.find("window 3 P1$WINDOW", saved);
  ASSERT_NE(openMenu, std::string::npos);
  ASSERT_NE(nextMenu, std::string::npos);
  EXPECT_LT(openMenu, nextMenu);
  EXPECT_EQ(out.find(shownButton, openMenu), out.find("field 1 ", openMenu));
  EXPECT_EQ(out.find(hiddenButton, nextMenu), out.find("field 1 ", nextMenu));
  EXPECT_EQ(count(out, hiddenButton), 1u);
  EXPECT_NE(out.find("\tLEERSCC\tHOJASVIDA\tKove:TreeApp\t?Button1\tADM\t1 \n", saved), std::string::npos);
  EXPECT_EQ(out.find("clave-de-prueba"), std::string::npos);
}

}  // namespace
