#pragma once
// A pseudo-terminal standing in for the user's terminal: the program gets one
// side (its name, or the descriptor), the test types and reads on the other.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

class PseudoTerminal {
 public:
  PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  int slave() const { return slave_; }
  // Its path, for a program that takes it as its controlling terminal.
  std::string name() const { return master_ >= 0 ? ::ptsname(master_) : ""; }
  std::optional<bool> echoes() const {
    termios now{};
    if (::tcgetattr(slave_, &now) != 0) return std::nullopt;
    return (now.c_lflag & ECHO) != 0;
  }
  // Reads what the program writes on the terminal until it holds text (up to
  // 10 s), and forgets what was read up to it; true when it holds it.
  bool waitFor(std::string_view text) {
    while (shown_.find(text) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      char buffer[256];
      if (::poll(&ready, 1, 10000) <= 0) return false;
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;
      shown_.append(buffer, static_cast<std::size_t>(got));
    }
    shown_.erase(0, shown_.find(text) + text.size());
    return true;
  }
  // Types a line, as the user does.
  bool type(std::string_view line) {
    const std::string typed = std::string(line) + "\n";
    return ::write(master_, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string shown_;
};

}  // namespace testing_support
