#pragma once
// The signals that end the host (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are taken as
// an orderly end: blocked in every thread and read from a descriptor, so no work
// runs in a signal handler and the end runs on an ordinary thread.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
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
// With a gate, the signal is taken only under it: whoever holds the gate holds
// the signal off, and sees it still pending on the watch's descriptor.
class SignalThread {
 public:
  SignalThread(const SignalWatch& watch, std::function<void(int)> onSignal, std::mutex* gate = nullptr);
  // Stops waiting and joins (unless onSignal is running: it is waited for).
  ~SignalThread();
  SignalThread(const SignalThread&) = delete;
  SignalThread& operator=(const SignalThread&) = delete;

 private:
  int stop_ = -1;
  std::thread thread_;
};

// A command mode (no menus, no module) ended by a signal: at once, with 128 + N,
// except while the command holds the end off (a store's load, which must run
// whole or not at all, a terminal prompt): it then looks for the signal itself.
class CommandEnd {
 public:
  // Thrown by a command that saw a signal, to roll back what it was doing.
  struct Interrupted {};

  // heldFromStart: the end is held off from here until the first hold() ends.
  explicit CommandEnd(const SignalWatch& watch, bool heldFromStart = false);
  ~CommandEnd();
  CommandEnd(const CommandEnd&) = delete;
  CommandEnd& operator=(const CommandEnd&) = delete;

  // A signal waits while the lock is held: it stays pending on the watch.
  [[nodiscard]] std::unique_lock<std::mutex> hold();
  // Whether a signal waits.
  bool pending() const;
  // Ends the process for the waiting signal, saying why on stderr; held is the
  // command's hold, kept so the signal thread cannot end it first without a word.
  [[noreturn]] void endForSignal(std::unique_lock<std::mutex> held, const std::string& note);
  // The command's exit code, unless a signal came that has not ended it yet.
  int finish(int code);

 private:
  const SignalWatch& watch_;
  std::mutex gate_;
  std::unique_lock<std::mutex> heldFromStart_;
  std::optional<SignalThread> thread_;  // last: stopped before the gate goes
};

}  // namespace host
