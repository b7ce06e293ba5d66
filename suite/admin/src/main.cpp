// ZaPLO.exe, the administration program, as far as the menu needs it: it takes
// the user's sign-on from its command line and records that the user signed on.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "sign_on.hpp"
#include "suite/contract.hpp"

namespace {

constexpr int usageError = contract::exitBadUsage;

// The password is the second field. Its bytes are overwritten where the kernel
// keeps the command line, so /proc/<pid>/cmdline no longer shows it; the commas
// stay, so the fields keep their places.
void hidePassword(char* argument) {
  char* field = std::strchr(argument, ',');
  if (field == nullptr) return;
  for (char* c = field + 1; *c != '\0' && *c != ','; ++c) *c = '*';
}

// Only a regular file is a log: never through a link, and never waiting on a
// FIFO (O_NONBLOCK: the open fails at once without a reader, and a FIFO with one
// is refused after it). The descriptor, or -1 with why.
int openLog(const char* path, std::string& why) {
  constexpr const char* notRegular = "not a regular file (a link, a FIFO or a device)";
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    why = errno == ELOOP || errno == ENXIO ? notRegular : std::strerror(errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    why = notRegular;
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// Appends the line whole or not at all; false, with why, when it could not.
// One write to an O_APPEND descriptor keeps lines of programs running at the
// same time apart. A short write (a full disk, a file size limit) is taken back,
// so no torn line is left for the next one to be glued to.
bool appendLine(const char* path, const std::string& line, std::string& why) {
  const int fd = openLog(path, why);
  if (fd < 0) return false;
  const std::string text = line + '\n';
  const ssize_t written = ::write(fd, text.data(), text.size());
  const bool whole = written == static_cast<ssize_t>(text.size());
  int reason = written < 0 ? errno : ENOSPC;
  if (!whole && written > 0) {
    // The kernel gives no reason for a short write; writing the rest fails with it.
    const ssize_t rest = ::write(fd, text.data() + written, text.size() - static_cast<std::size_t>(written));
    reason = rest < 0 ? errno : ENOSPC;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    const off_t added = written + (rest > 0 ? rest : 0);
    [[maybe_unused]] const bool takenBack = end >= added && ::ftruncate(fd, end - added) == 0;
  }
  // Closing reports what the disk could not take.
  if (::close(fd) != 0 && whole) reason = errno;
  else if (whole) return true;
  why = std::strerror(reason);
  return false;
}

// Waits, up to ten seconds, until the file exists.
void holdUntilExists(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (watch >= 0) ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO);
  std::error_code error;
  while (!fs::exists(file, error)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{watch, POLLIN, 0};
    // Without inotify the loop looks again every 50 ms.
    const int waited = ::poll(watch >= 0 ? &ready : nullptr, watch >= 0 ? 1 : 0,
                              watch >= 0 ? static_cast<int>(left.count()) : 50);
    if (waited > 0) {
      char events[4096];
      if (::read(watch, events, sizeof events) < 0 && errno != EINTR) break;
    }
  }
  if (watch >= 0) ::close(watch);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) hidePassword(argv[1]);
  // Past a file size limit a write fails with EFBIG instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc != 2) {
    std::fprintf(stderr, "ZaPLO.exe: usage: ZaPLO.exe user,password,paso,group,company\n");
    return usageError;
  }
  std::string error;
  const auto signOn = zaplo::parseSignOn(argv[1], error);
  if (!signOn) {
    std::fprintf(stderr, "ZaPLO.exe: malformed sign-on: %s\n", error.c_str());
    return usageError;
  }
  const std::string line = zaplo::signOnLine(*signOn);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  int status = EXIT_SUCCESS;
  if (const char* log = std::getenv("KOVE_ADMIN_LOG"); log != nullptr && *log != '\0') {
    if (std::string why; !appendLine(log, line, why)) {
      std::fprintf(stderr, "ZaPLO.exe: cannot write the log %s: %s\n", log, why.c_str());
      status = EXIT_FAILURE;
    }
  }
  if (const char* hold = std::getenv("KOVE_ADMIN_HOLD"); hold != nullptr && *hold != '\0')
    holdUntilExists(hold);
  return status;
}
