#include "sign_on.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "rt/text.hpp"
#include "terminal_echo.hpp"

namespace host {

std::optional<std::string> takePasswordFromEnvironment() {
  constexpr const char* name = "KOVE_PASSWORD";
  char* value = std::getenv(name);
  if (!value) return std::nullopt;
  std::optional<std::string> password = rt::fromUtf8(value);
  std::fill(value, value + std::strlen(value), '\0');
  ::unsetenv(name);
  return password;
}

namespace {

// The controlling terminal, read and written directly: the prompt is seen and
// answered there even when standard input or error go elsewhere.
class Terminal {
 public:
  Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~Terminal() {
    if (fd_ >= 0) ::close(fd_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  int fd() const { return fd_; }
  void write(std::string_view text) const {
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
};

// Reads one line from the terminal unless a signal becomes pending first; the
// line without its end, nullopt at the terminal's end or on the signal.
std::optional<std::string> lineBeforeSignal(int fd, int signalFd) {
  std::string line;
  for (;;) {
    pollfd ready[2] = {{fd, POLLIN, 0}, {signalFd, POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (ready[1].revents != 0) return std::nullopt;
    if (ready[0].revents == 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace

std::optional<std::string> askPasswordTerminal(const std::string& user, int signalFd) {
  const Terminal terminal;
  if (terminal.fd() < 0) return std::nullopt;
  std::optional<std::string> password;
  {
    // Echo goes off before the prompt shows: nothing typed is ever echoed.
    const EchoOff quiet(terminal.fd());
    if (!quiet.active()) return std::nullopt;
    terminal.write("Contraseña de " + rt::toUtf8(user) + ": ");
    // Ctrl+C is a signal that the ending signals' descriptor takes: the prompt
    // gives way to it.
    if (auto line = lineBeforeSignal(terminal.fd(), signalFd)) password = rt::fromUtf8(*line);
  }
  terminal.write("\n");
  return password;
}

}  // namespace host
