/*
 * Runs a program once as a child process with its output discarded, and times it on the steady
 * clock. The argument and environment texts are copied and completed first, then turned into
 * pointer arrays, so the clock starts just before the spawn. When a paint mark is asked for, a
 * temporary file carries the paint's moment back from the child, and it is read once the child has
 * exited.
 */
#include "process_timer.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

extern char** environ;

namespace bench {
namespace {

// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unchanged. The closing null is how posix_spawn finds the end of argv and envp.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// What the programs print is no figure: their output goes to /dev/null.
class QuietOutput {
 public:
  QuietOutput() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
  }
  ~QuietOutput() { posix_spawn_file_actions_destroy(&actions_); }
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// The file the mark library writes the first paint's moment to: made here, under a
// name no one else can guess, and gone with this.
class PaintMarkFile {
 public:
  PaintMarkFile() : path_((std::filesystem::temp_directory_path() / "kove-bench-paint-XXXXXX").string()) {
    // mkstemp replaces the X's inside path_ itself and creates the file, so path_ then holds the
    // real name.
    const int fd = mkstemp(path_.data());
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "first paint mark file");
    close(fd);
  }
  ~PaintMarkFile() { std::filesystem::remove(path_); }
  PaintMarkFile(const PaintMarkFile&) = delete;
  PaintMarkFile& operator=(const PaintMarkFile&) = delete;
  const std::string& path() const { return path_; }
  // The moment written, on the steady clock.
  std::optional<std::chrono::steady_clock::time_point> moment() const {
    std::ifstream in(path_);
    long long nanoseconds = 0;
    // A file left empty reads as no number, which means no paint was marked.
    if (!(in >> nanoseconds)) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanoseconds));
  }

 private:
  std::string path_;
};

}  // namespace

std::optional<RunTimes> timeRun(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                                const std::string& paintMark) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env = extraEnvironment;
  std::optional<PaintMarkFile> mark;
  if (!paintMark.empty()) {
    mark.emplace();
    env.push_back("LD_PRELOAD=" + paintMark);
    env.push_back("KOVE_BENCH_FIRST_PAINT=" + mark->path());
  }
  // Ours go last: getenv usually returns the first match, so a variable given by the caller hides
  // an inherited one of the same name.
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(env);
  const QuietOutput quiet;

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argp[0], quiet.get(), nullptr, argp.data(), envp.data()) != 0) return std::nullopt;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  RunTimes times{.exited = std::chrono::steady_clock::now() - start, .firstPaint = std::nullopt};
  if (mark) {
    // Both moments count from the same steady clock, which on Linux is shared by all processes, so
    // the child's can be subtracted from.
    if (const auto painted = mark->moment()) times.firstPaint = *painted - start;
  }
  return times;
}

}  // namespace bench
