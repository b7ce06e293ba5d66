#pragma once
// A terminal's settings while a password is typed: echo off, and back as they
// were when the typing ends, however it ends.
#include <termios.h>

namespace host {

class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd), saved_(), active_(tcgetattr(fd, &saved_) == 0) {
    if (!active_) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(fd_, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  bool active() const { return active_; }

 private:
  int fd_;
  termios saved_;
  bool active_;
};

}  // namespace host
