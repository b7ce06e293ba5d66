#pragma once
// The signals that end the host (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are taken as
// an orderly end: blocked in every thread and read from a descriptor, so no work
// runs in a signal handler and the end runs on an ordinary thread.
#include <functional>
#include <optional>
#include <thread>

namespace host {

class SignalWatch {
 public:
  // Blocks the signals: create it first in main, before any thread, so every
  // thread inherits the mask. Programs started by RUN get an empty mask.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable while a signal is pending.
  int fd() const { return fd_; }
  // The pending signal, taken; nullopt when none.
  std::optional<int> take() const;

  // The exit status of a process ended by the signal, as a shell reports it.
  static constexpr int exitCode(int signal) { return 128 + signal; }

 private:
  int fd_ = -1;
};

// A thread that waits for a signal and hands it to onSignal, on that thread.
class SignalThread {
 public:
  SignalThread(const SignalWatch& watch, std::function<void(int)> onSignal);
  // Stops waiting and joins (unless onSignal is running: it is waited for).
  ~SignalThread();
  SignalThread(const SignalThread&) = delete;
  SignalThread& operator=(const SignalThread&) = delete;

 private:
  int stop_ = -1;
  std::thread thread_;
};

}  // namespace host
