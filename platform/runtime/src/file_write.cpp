#include "rt/file_write.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "rt/file_descriptor.hpp"

namespace rt {
namespace {

[[noreturn]] void fail(const std::string& path, int error) {
  throw FileWriteError(path, std::strerror(error), error);
}

[[noreturn]] void notRegular(const std::string& path, mode_t mode) {
  throw FileWriteError(path, "it is " + fileKindOf(mode) + ", not a regular file");
}

// Writes all of text; 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The target as it stands: its permissions when it is a regular file, none when
// there is no file yet; anything else is refused.
std::optional<mode_t> existingMode(const std::string& path, const std::vector<std::string>& notOnto) {
  struct stat target {};
  if (::lstat(path.c_str(), &target) != 0) {
    if (errno == ENOENT) return std::nullopt;
    fail(path, errno);
  }
  if (!S_ISREG(target.st_mode)) notRegular(path, target.st_mode);
  for (const std::string& kept : notOnto) {
    struct stat other {};
    if (::stat(kept.c_str(), &other) == 0 && other.st_dev == target.st_dev && other.st_ino == target.st_ino)
      throw FileWriteError(path, "it is " + kept + " itself, which this would destroy");
  }
  return target.st_mode & 07777;
}

// A name beside path that no file has yet, made and opened at once (O_EXCL).
// Without a known mode the kernel applies the umask to 0666, as for any new file.
struct Temporary {
  int fd;
  std::string name;
};
Temporary newTemporary(const std::string& path, std::optional<mode_t> mode) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  for (int tries = 0;; ++tries) {
    // Eight bytes from the kernel: a generator's state would not fit the small
    // stacks of the menus' threads, which write help outlines.
    unsigned long long bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) bits += static_cast<unsigned>(tries);
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", bits);
    const std::string name = (folder / ("." + target.filename().string() + "." + suffix)).string();
    // The final mode comes with fchmod once the file is ours; until then no one
    // else may read what is written.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode ? 0600 : 0666);
    if (fd >= 0) return {fd, name};
    if (errno != EEXIST || tries == 100) fail(path, errno);
  }
}

// Makes the rename itself last: a crash after it leaves the new name in place.
void syncFolderOf(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

FileWriteError::FileWriteError(const std::string& path, const std::string& reason, int systemError)
    : std::runtime_error(path + ": cannot be written: " + reason), systemError_(systemError) {}

void writeWholeFile(const std::string& path, std::string_view text, const std::vector<std::string>& notOnto) {
  if (path.empty()) throw FileWriteError(path, "no file name");
  const std::optional<mode_t> mode = existingMode(path, notOnto);
  const Temporary made = newTemporary(path, mode);
  FileDescriptor file(made.fd);
  const std::string& temporary = made.name;
  int error = writeAll(file.get(), text);
  if (error == 0 && mode && ::fchmod(file.get(), *mode) != 0) error = errno;
  if (error == 0 && ::fsync(file.get()) != 0) error = errno;
  if (file.close() != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    fail(path, error);
  }
  syncFolderOf(path);
}

StreamFile::StreamFile(const std::string& path) : path_(path), fd_(-1) {
  if (path.empty()) throw FileWriteError(path, "no file name");
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (file.get() < 0) {
    if (errno == ELOOP) notRegular(path, S_IFLNK);
    // A FIFO without a reader: O_NONBLOCK makes the open fail instead of waiting.
    if (errno == ENXIO) notRegular(path, S_IFIFO);
    fail(path, errno);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) fail(path, errno);
  if (!S_ISREG(status.st_mode)) notRegular(path, status.st_mode);
  // Emptied only once known to be a regular file.
  if (::ftruncate(file.get(), 0) != 0) fail(path, errno);
  // Writes to a regular file never wait; the flag is dropped all the same.
  if (::fcntl(file.get(), F_SETFL, 0) != 0) fail(path, errno);
  fd_ = file.release();
}

StreamFile::~StreamFile() { ::close(fd_); }

void StreamFile::write(std::string_view text) {
  if (const int error = writeAll(fd_, text); error != 0) fail(path_, error);
}

}  // namespace rt
