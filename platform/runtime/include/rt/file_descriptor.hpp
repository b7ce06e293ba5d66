#pragma once
// An open file descriptor, closed when it goes; and the kind of file a mode names,
// for the messages that refuse what is not a regular file.
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "rt/export.hpp"

namespace rt {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now, for its error: the last data may only fail to reach the disk here.
  int close() { return ::close(release()); }
  // Hands the descriptor over; this one then closes nothing.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// "a directory", "a FIFO", "a device", "a socket", "a symbolic link" or "a
// special file": what a file that is not a regular one is.
KOVE_API std::string fileKindOf(mode_t mode);

}  // namespace rt
