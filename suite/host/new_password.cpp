/*
 * Gets a new password in Windows-1252, from two matching answers at the terminal or from one line
 * of standard input. Both ways go through the same check, which turns a missing line or unusable
 * text into an InputError. The first answer is checked before the second is asked for.
 */
#include "new_password.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <optional>

#include "denta/session.hpp"
#include "input_error.hpp"
#include "rt/text.hpp"
#include "terminal_echo.hpp"

namespace host {
namespace {

// A descriptor closed when it goes.
class OpenFile {
 public:
  // Takes over fd, even the negative one of a failed open, which is then never closed.
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Longer than any password taken: reading stops there.
constexpr std::size_t longestLine = 4096;

// One line of fd, without its line end; nothing at the end of the input.
std::optional<std::string> lineOf(int fd) {
  std::string line;
  char c = 0;
  // One byte a read, so whatever follows the line end stays unread.
  ssize_t got = 0;
  while (line.size() <= longestLine && (got = ::read(fd, &c, 1)) == 1 && c != '\n') line += c;
  // A last line without a line end still counts; a read error discards what came before it.
  if (got < 0 || (got == 0 && line.empty())) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void say(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    // A failed write gives up quietly: the prompt may be lost, but the reading goes on.
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// Asked at the terminal, echo off: the line typed.
std::optional<std::string> typed(int tty, const std::string& prompt) {
  // Lives until the return, so it covers the prompt as well as the typing.
  const EchoOff quiet(tty);
  say(tty, prompt);
  std::optional<std::string> line = lineOf(tty);
  say(tty, "\n");
  return line;
}

std::string checked(const std::optional<std::string>& utf8) {
  if (!utf8 || utf8->empty()) throw InputError("no password given");
  // What no sign-on could type.
  for (const char c : *utf8)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) throw InputError("the password holds a control character");
  const std::optional<std::string> password = rt::fromUtf8(*utf8);
  if (!password) throw InputError("the password is not UTF-8 or holds a character that Windows-1252 lacks");
  // Measured after the conversion, at one byte a character: "ñ" counts once here, though it takes
  // two bytes in UTF-8.
  if (password->size() > GLO::PASSWORD.capacity())
    throw InputError("the password is longer than " + std::to_string(GLO::PASSWORD.capacity()) + " characters");
  return *password;
}

}  // namespace

std::string readNewPassword(const std::string& user) {
  if (!isatty(STDIN_FILENO)) return checked(lineOf(STDIN_FILENO));
  const OpenFile tty(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (tty.fd() < 0) throw InputError("the terminal cannot be opened to ask for the password");
  const std::string first = checked(typed(tty.fd(), "Nueva contraseña de " + user + ": "));
  if (checked(typed(tty.fd(), "Repita la contraseña: ")) != first)
    throw InputError("the two passwords typed differ: nothing was changed");
  return first;
}

}  // namespace host
