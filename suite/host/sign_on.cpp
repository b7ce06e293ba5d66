#include "sign_on.hpp"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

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

// Waits until a line can be read or a signal is pending; true for the line.
bool lineBeforeSignal(int signalFd) {
  for (;;) {
    pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {signalFd, POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (ready[1].revents != 0) return false;
    if (ready[0].revents != 0) return true;
  }
}

}  // namespace

std::optional<std::string> askPasswordTerminal(const std::string& user, int signalFd) {
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  std::optional<std::string> password;
  {
    // Echo goes off before the prompt shows: nothing typed is ever echoed.
    const EchoOff quiet(STDIN_FILENO);
    if (!quiet.active()) return std::nullopt;
    std::cerr << "Contraseña de " << rt::toUtf8(user) << ": " << std::flush;
    // Ctrl+C is a signal that the ending signals' descriptor takes: the prompt
    // gives way to it.
    if (std::string line; lineBeforeSignal(signalFd) && std::getline(std::cin, line)) password = rt::fromUtf8(line);
  }
  std::cerr << '\n';
  return password;
}

}  // namespace host
