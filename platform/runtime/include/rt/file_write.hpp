#pragma once
// The one way the suite writes a file. Only a regular file or a new one is
// written, never a symbolic link, a FIFO, a device or a folder; every failure
// says why, with the system's reason.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rt/export.hpp"

namespace rt {

// A file not written: what() is "FILE: cannot be written: REASON".
class KOVE_API FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::string& path, const std::string& reason, int systemError = 0);
  int systemError() const { return systemError_; }  // errno of the failed call, else 0

 private:
  int systemError_;
};

// Replaces path with text, whole or not at all: written under a new name of its
// own in the same folder, synced and renamed into place, so a reader sees the old
// content or the new, never part of it. An existing file keeps its permissions;
// a new one gets 0666 less the umask. A path that is, or is linked to, one of
// notOnto (compared by device and inode: the store being dumped, say) is refused.
// On every failure the temporary file is removed and FileWriteError thrown.
KOVE_API void writeWholeFile(const std::string& path, std::string_view text,
                             const std::vector<std::string>& notOnto = {});

// A file written as it goes: a recording. Opened without following a link and
// without waiting on a FIFO, refused unless it is a regular file or a new one,
// and emptied; every write is checked and a failed one thrown.
class KOVE_API StreamFile {
 public:
  explicit StreamFile(const std::string& path);  // throws FileWriteError
  ~StreamFile();
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  // Writes all of text; throws FileWriteError when any of it could not be.
  void write(std::string_view text);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_;
};

}  // namespace rt
