#include "program_reaper.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

#include "never_destroyed.hpp"
#include "thread_create.hpp"

namespace rt {
namespace {

class Reaper;
Reaper& reaper();

class Reaper {
 public:
  void adopt(pid_t pid) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    std::lock_guard lock(mutex_);
    ++unreaped_;
    if (pidfd < 0 || wake_ < 0) {
      // No pidfd or no way to wake the poller (out of descriptors, or an old
      // kernel): this child gets a waiter of its own.
      if (pidfd >= 0) close(pidfd);
      startThread(&waitOne, reinterpret_cast<void*>(static_cast<std::intptr_t>(pid)));
      return;
    }
    incoming_.push_back(pidfd);
    if (!running_) running_ = startThread(&pollAll, this);
    const std::uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
  }

  int unreaped() {
    std::lock_guard lock(mutex_);
    return unreaped_;
  }

 private:
  // Threads of the reaper block every signal, so that none meant for the host
  // lands on them. A waiter that cannot be made leaves its child counted.
  static bool startThread(void* (*body)(void*), void* arg) {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const bool made = createDetachedThread(body, arg);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return made;
  }
  static void* pollAll(void* self) {
    static_cast<Reaper*>(self)->loop();
    return nullptr;
  }
  static void* waitOne(void* pid) {
    while (waitpid(static_cast<pid_t>(reinterpret_cast<std::intptr_t>(pid)), nullptr, 0) < 0 && errno == EINTR) {
    }
    reaper().reaped();
    return nullptr;
  }

  void reaped() {
    std::lock_guard lock(mutex_);
    --unreaped_;
  }

  void loop() {
    std::vector<int> children;
    std::vector<pollfd> watched;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        children.insert(children.end(), incoming_.begin(), incoming_.end());
        incoming_.clear();
      }
      watched.assign(1, pollfd{wake_, POLLIN, 0});
      for (int fd : children) watched.push_back(pollfd{fd, POLLIN, 0});
      if (poll(watched.data(), watched.size(), -1) < 0) continue;  // EINTR
      if (watched[0].revents & POLLIN) {
        std::uint64_t count = 0;
        (void)!read(wake_, &count, sizeof count);
      }
      std::vector<int> running;
      for (std::size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].revents == 0) {
          running.push_back(watched[i].fd);
          continue;
        }
        siginfo_t info{};
        while (waitid(P_PIDFD, static_cast<id_t>(watched[i].fd), &info, WEXITED) < 0 && errno == EINTR) {
        }
        close(watched[i].fd);
        reaped();
      }
      children = std::move(running);
    }
  }

  std::mutex mutex_;
  const int wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::vector<int> incoming_;
  int unreaped_ = 0;
  bool running_ = false;
};

Reaper& reaper() {
  static detail::NeverDestroyed<Reaper> r;
  return r.get();
}

}  // namespace

void adoptChild(pid_t pid) { reaper().adopt(pid); }

int unreapedCount() { return reaper().unreaped(); }

}  // namespace rt
