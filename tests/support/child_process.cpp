#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


namespace testing_support {

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> env, int stdinFd,
                           const std::string& workingFolder, const std::string& terminal) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  // A session leader that opens a terminal makes it its controlling terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (!terminal.empty()) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  std::vector<char*> argp, envp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (::posix_spawn(&pid_, argv.front().c_str(), &actions, &attributes, argp.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) wait();
  if (outFd_ >= 0) ::close(outFd_);
  if (errFd_ >= 0) ::close(errFd_);
}

bool ChildProcess::readSome() {
  pollfd ready[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (outFd_ < 0 && errFd_ < 0) return false;
  if (::poll(ready, 2, 10000) <= 0) return false;
  bool got = false;
  int* const fds[2] = {&outFd_, &errFd_};
  std::string* const texts[2] = {&out_, &err_};
  for (std::size_t i = 0; i < 2; ++i) {
    if (*fds[i] < 0 || ready[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(*fds[i], buffer, sizeof buffer);
    if (n > 0) {
      texts[i]->append(buffer, static_cast<std::size_t>(n));
    } else {
      ::close(*fds[i]);
      *fds[i] = -1;
    }
    got = true;  // an end is news too
  }
  return got;
}

bool ChildProcess::waitFor(const std::string& in, std::string_view text) {
  while (in.find(text) == std::string::npos) {
    if (!readSome()) return false;
  }
  return true;
}

bool ChildProcess::waitForOut(std::string_view text) { return waitFor(out_, text); }
bool ChildProcess::waitForErr(std::string_view text) { return waitFor(err_, text); }

std::string ChildProcess::firstLine() {
  waitForOut("\n");
  return out_.substr(0, out_.find('\n'));
}

int ChildProcess::wait() {
  while (readSome()) {
  }
  int status = 0;
  const pid_t ended = ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (ended <= 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace testing_support
