// A copy of a store file taken while hosts use it: SQLite's online backup,
// all pages in one step under one read lock, so the copy is one state of the store.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "rights_store.hpp"
#include "wek40/rights_store.hpp"

namespace wek40 {
namespace {

// As long as a store file's writers wait for one another.
constexpr int busyTimeoutMs = 10000;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

Db opened(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (code != SQLITE_OK)
    throw RightsStoreError(path + " cannot be opened: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code)));
  sqlite3_busy_timeout(raw, busyTimeoutMs);
  return db;
}

// The copy's file, made here and now: an existing file is never overwritten.
// Only its owner may read it: it holds the users' password hashes.
void makeEmptyCopy(const std::string& copy) {
  const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw RightsStoreError(copy + (errno == EEXIST ? " exists already: a backup never overwrites a file"
                                                   : std::string(" cannot be made: ") + std::strerror(errno)));
  }
  ::close(fd);
}

void copyPages(const std::string& storeFile, const std::string& copy) {
  const Db from = opened(storeFile, SQLITE_OPEN_READONLY);
  const Db to = opened(copy, SQLITE_OPEN_READWRITE);
  sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
  if (!backup) throw RightsStoreError(copy + ": " + sqlite3_errmsg(to.get()));
  const int stepped = sqlite3_backup_step(backup, -1);
  const int finished = sqlite3_backup_finish(backup);
  if (stepped != SQLITE_DONE || finished != SQLITE_OK)
    throw RightsStoreError(storeFile + " could not be copied: " + sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
}

}  // namespace

void backupStoreFile(const StoreName& store, const std::string& copy) {
  if (store.kind == StoreKind::Server)
    throw RightsStoreError("a store on a server is backed up by the server: pg_dump --schema=kove");
  // Only a rights store is copied as one (its schema checked as every open checks it).
  openStore(store, false)->table();
  makeEmptyCopy(copy);
  try {
    copyPages(store.name, copy);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    throw;
  }
}

}  // namespace wek40
