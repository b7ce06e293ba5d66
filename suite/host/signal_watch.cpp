#include "signal_watch.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "exit_codes.hpp"

namespace host {
namespace {

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
  return set;
}

}  // namespace

SignalWatch::SignalWatch() {
  const sigset_t set = endingSignals();
  if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
    throw std::system_error(error, std::generic_category(), "kove-host: cannot block the ending signals");
  fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "kove-host: no signal descriptor");
}

SignalWatch::~SignalWatch() {
  // The signals stay blocked: one that comes during the last steps must not end
  // the process in the middle of them.
  ::close(fd_);
}

std::optional<int> SignalWatch::take() const {
  signalfd_siginfo info{};
  if (::read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return std::nullopt;
  return static_cast<int>(info.ssi_signo);
}

SignalThread::SignalThread(const SignalWatch& watch, std::function<void(int)> onSignal, std::mutex* gate)
    : stop_(eventfd(0, EFD_CLOEXEC)) {
  if (stop_ < 0) throw std::system_error(errno, std::generic_category(), "kove-host: no stop descriptor");
  thread_ = std::thread([this, &watch, gate, onSignal = std::move(onSignal)] {
    for (;;) {
      pollfd ready[2] = {{watch.fd(), POLLIN, 0}, {stop_, POLLIN, 0}};
      if (::poll(ready, 2, -1) < 0 && errno != EINTR) return;
      if (ready[1].revents != 0) return;
      std::unique_lock<std::mutex> held;
      if (gate) held = std::unique_lock(*gate);
      if (const auto signal = watch.take()) {
        onSignal(*signal);
        return;
      }
    }
  });
}

SignalThread::~SignalThread() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t told = ::write(stop_, &one, sizeof one);
  thread_.join();
  ::close(stop_);
}

namespace {

[[noreturn]] void exitForSignal(int signal, const std::string& note) {
  if (!note.empty()) std::cerr << "kove-host: signal " << signal << ": " << note << '\n';
  std::fflush(nullptr);
  std::_Exit(exitBySignal(signal));
}

}  // namespace

// A store's write cut short by the end is rolled back by the store itself (the
// SQLite journal, the server's session).
CommandEnd::CommandEnd(const SignalWatch& watch, bool heldFromStart) : watch_(watch) {
  if (heldFromStart) heldFromStart_ = std::unique_lock(gate_);
  thread_.emplace(watch, [](int signal) { exitForSignal(signal, {}); }, &gate_);
}

CommandEnd::~CommandEnd() {
  // The signal thread must get the gate to stop: a signal waiting ends the process.
  if (heldFromStart_.owns_lock()) heldFromStart_.unlock();
  thread_.reset();
}

std::unique_lock<std::mutex> CommandEnd::hold() {
  if (heldFromStart_.owns_lock()) return std::move(heldFromStart_);
  return std::unique_lock(gate_);
}

bool CommandEnd::pending() const {
  pollfd waiting{watch_.fd(), POLLIN, 0};
  return ::poll(&waiting, 1, 0) > 0;
}

int CommandEnd::finish(int code) {
  // When the signal thread is taking the signal right now, it ends the process
  // under the gate and hold() waits for that.
  if (pending()) endForSignal(hold(), {});
  return code;
}

void CommandEnd::endForSignal(std::unique_lock<std::mutex> held, const std::string& note) {
  if (!held.owns_lock()) held = hold();
  if (const auto signal = watch_.take()) exitForSignal(*signal, note);
  std::_Exit(exitFailed);  // not reached: a signal was pending
}

}  // namespace host
