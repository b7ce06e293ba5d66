#include "rt/program.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "program_reaper.hpp"
#include "rt/journal.hpp"
#include "rt/text.hpp"

namespace rt {
namespace {

// errno says why not, as exec would: ENOENT when nothing is there, EACCES for a
// file that may not be run or is no regular file.
bool isExecutableFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EACCES;
    return false;
  }
  return access(path.c_str(), X_OK) == 0;
}

std::string executableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// The folders a bare name is looked for in: the host's own, then the absolute
// entries of PATH. An empty or relative entry would mean the current folder.
std::vector<std::string> searchFolders() {
  std::vector<std::string> folders;
  if (std::string own = executableFolder(); !own.empty()) folders.push_back(std::move(own));
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    if (entry.starts_with('/')) folders.emplace_back(entry);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return folders;
}

class SpawnAttributes {
 public:
  // The child starts clean: a session of its own, no signal blocked, every
  // signal at its default action, whatever the calling thread had.
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
};

class FileActions {
 public:
  // Only the standard descriptors reach the child.
  FileActions() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// A status as a shell would report it: the exit code, or 128 + the signal.
int exitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int spawn(const std::vector<std::string>& argv, bool wait) {
  const std::string path = findProgram(argv.front());
  if (path.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  const SpawnAttributes attr;
  const FileActions actions;
  pid_t pid = 0;
  if (const int failed = posix_spawn(&pid, path.c_str(), actions.get(), attr.get(), args.data(), environ)) {
    errno = failed;
    return -1;
  }
  if (!wait) {
    adoptChild(pid);
    return 0;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exitStatus(status);
}

// The first word is the program, the rest (trailing blanks removed) its one argument.
std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  const auto blank = commandLine.find(' ');
  std::vector<std::string> argv{std::string(commandLine.substr(0, blank))};
  if (blank != std::string_view::npos) {
    const std::string_view argument = clip(commandLine.substr(blank + 1));
    if (!argument.empty()) argv.emplace_back(argument);
  }
  return argv;
}

}  // namespace

std::string findProgram(std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string given(name);
    return isExecutableFile(given) ? given : std::string();
  }
  // A file found but not runnable says more than the folders where nothing was.
  int why = ENOENT;
  for (const std::string& folder : searchFolders()) {
    std::string candidate = folder + '/';
    candidate += name;
    if (isExecutableFile(candidate)) return candidate;
    if (errno != ENOENT) why = errno;
  }
  errno = why;
  return {};
}

int runProgram(const std::vector<std::string>& argv, bool wait, std::vector<std::string> journalled) {
  errno = ENOENT;
  const int result = argv.empty() ? -1 : spawn(argv, wait);
  const int why = errno;
  if (journalled.empty()) journalled.emplace_back();
  journalled.emplace_back(wait ? "wait" : "nowait");
  journalled.push_back(std::to_string(result));
  journal().record("RUN", std::move(journalled));
  errno = why;
  return result;
}

int runProgram(const std::vector<std::string>& argv, bool wait) { return runProgram(argv, wait, argv); }

int RUN(std::string_view commandLine, bool wait, std::string_view journalled) {
  return runProgram(splitCommandLine(commandLine), wait, splitCommandLine(journalled));
}

int RUN(std::string_view commandLine, bool wait) { return RUN(commandLine, wait, commandLine); }

int unreapedChildren() { return unreapedCount(); }

}  // namespace rt
