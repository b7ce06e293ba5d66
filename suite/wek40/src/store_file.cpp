#include "store_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "sql_rights_store.hpp"
#include "sqlite_connection.hpp"

namespace wek40 {
namespace {

[[noreturn]] void cannotCreate(const std::string& path, int error) {
  throw RightsStoreError("cannot create the rights store " + path + ": " + std::strerror(error));
}

bool holdsSomething(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 && s.st_size > 0;
}

// A new file beside path, of a name no other program uses, with the mode that
// the umask gives any new file (mkstemp's 0600 would keep the readers out).
std::string freshNameBeside(const std::string& path) {
  std::random_device random;
  for (int tries = 0;; ++tries) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", random());
    const std::string name = path + ".new-" + suffix;
    if (const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST || tries == 100) cannotCreate(path, errno);
  }
}

// Puts the built store in place of an empty file at path. The empty file's lock
// lets one program at a time look; the one that finds it still empty and still
// at path replaces it.
bool replaceEmptyFile(const std::string& building, const std::string& path) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "re"), &std::fclose);
  if (!file) return false;  // gone meanwhile: the caller goes on with what is there
  const int fd = ::fileno(file.get());
  if (::flock(fd, LOCK_EX) != 0) cannotCreate(path, errno);
  struct stat locked {}, now {};
  if (::fstat(fd, &locked) != 0 || ::stat(path.c_str(), &now) != 0) return false;
  if (locked.st_size != 0 || locked.st_ino != now.st_ino || locked.st_dev != now.st_dev) return false;
  if (::rename(building.c_str(), path.c_str()) != 0) cannotCreate(path, errno);
  return true;
}

}  // namespace

bool createStoreFile(const std::string& path, const std::function<void(RightsStore&)>& fill) {
  if (holdsSomething(path)) return false;
  const std::string building = freshNameBeside(path);
  bool placed = false;
  try {
    fill(*makeSqlRightsStore(openSqliteFile(building, true)));
    // link() never replaces: a store another program made meanwhile is kept.
    if (::link(building.c_str(), path.c_str()) == 0) {
      placed = true;
    } else if (errno != EEXIST) {
      cannotCreate(path, errno);
    } else {
      placed = replaceEmptyFile(building, path);
    }
  } catch (...) {
    ::unlink(building.c_str());
    throw;
  }
  ::unlink(building.c_str());  // after link(), or when another's store is kept
  return placed;
}

}  // namespace wek40
