#include "sqlite_connection.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "rt/text.hpp"
#include "wek40/wek40.hpp"
#include "wl/ini_reader.hpp"

namespace wek40 {
namespace {

// Long enough for another program's whole write of a rights file.
constexpr int busyTimeoutMs = 10000;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Whether this user can write the file and make its journal beside it; a store
// that cannot be written is opened read-only, so that it answers but never saves.
bool writable(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
  return !error && ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Whether the file's header says WAL mode (bytes 18 and 19 are 2), which a
// reader can follow only where it may make the side files.
bool inWalMode(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  return in.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

// For a user who cannot write the file.
void refuseWalMode(const std::string& path) {
  if (!inWalMode(path)) return;
  throw RightsStoreError("rights store " + path +
                         " is in WAL mode, which a user who cannot write it cannot read: its"
                         " owner opens it once with kove-host, which returns it to a rollback"
                         " journal");
}

class SqliteConnection : public SqlConnection {
 public:
  SqliteConnection(const std::string& path, int flags, std::string name) : name_(std::move(name)) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    if (opened != SQLITE_OK) fail(opened, "cannot be opened");
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), busyTimeoutMs);
  }

  // A store file keeps a rollback journal: its readers need no side files, so a
  // store that they cannot write (or whose folder they cannot) still answers.
  // A file left in WAL mode by an older program is turned back when it can be.
  void useRollbackJournal() {
    if (sqlite3_db_readonly(db_.get(), "main") != 0) return;
    sqlite3_exec(db_.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  }

  // Replaces this database by a copy of the one at path, opened read-only.
  void copyFrom(const std::string& path) {
    const SqliteConnection from(path, SQLITE_OPEN_READONLY, name_);
    sqlite3_backup* backup = sqlite3_backup_init(db_.get(), "main", from.db_.get(), "main");
    if (!backup) fail(sqlite3_errcode(db_.get()), "cannot be read");
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) from.fail(stepped, "cannot be read");
    if (finished != SQLITE_OK) fail(finished, "cannot be read");
  }

  void execute(std::string_view sql) override {
    char* message = nullptr;
    const int done = sqlite3_exec(db_.get(), std::string(sql).c_str(), nullptr, nullptr, &message);
    const std::string why = message ? message : "";
    sqlite3_free(message);
    if (done != SQLITE_OK) throw RightsStoreError(name_ + ": " + why);
  }

  void prepare(std::span<const std::string_view> statements) override {
    prepared_.clear();
    for (std::string_view sql : statements) {
      sqlite3_stmt* raw = nullptr;
      const int done = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      prepared_.emplace_back(raw);
      if (done != SQLITE_OK) fail(done, "cannot be read");
    }
  }

  std::vector<SqlRow> run(std::size_t statement, const std::vector<std::string>& params) override {
    sqlite3_stmt* s = prepared_.at(statement).get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Texts are Windows-1252 here and UTF-8 in the file, where every other tool
    // reads them; a stored text that is not UTF-8 of Windows-1252's characters is
    // refused, never read as another name.
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::string utf8 = rt::toUtf8(params[i]);
      const int bound = sqlite3_bind_text(s, static_cast<int>(i + 1), utf8.data(), static_cast<int>(utf8.size()),
                                          SQLITE_TRANSIENT);
      if (bound != SQLITE_OK) fail(bound, "cannot be read");
    }
    std::vector<SqlRow> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
      SqlRow& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const auto* bytes = sqlite3_column_text(s, c);
        const std::string_view text(bytes ? reinterpret_cast<const char*>(bytes) : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
        auto suite = wl::exactlyIn1252(text);
        if (!suite) {
          // The column's text lives until the statement is reset.
          RightsStoreError malformed(name_ + " is malformed: text '" + std::string(text) +
                                     "' is not UTF-8 of Windows-1252");
          sqlite3_reset(s);
          throw malformed;
        }
        row.push_back(std::move(*suite));
      }
    }
    sqlite3_reset(s);
    if (step != SQLITE_DONE) fail(step, sqlite3_stmt_readonly(s) ? "cannot be read" : "cannot be written");
    return rows;
  }

  void makeAppendOnly(std::string_view table) override {
    const std::string t(table);
    for (const char* change : {"UPDATE", "DELETE"}) {
      execute("CREATE TRIGGER " + t + "_append_only_" + change + " BEFORE " + change + " ON " + t +
              " BEGIN SELECT RAISE(ABORT, '" + t + " is append-only'); END");
    }
  }

  // IMMEDIATE takes the write lock at once, so two writers wait for each other
  // (busy timeout) instead of failing half-way.
  void beginWrite() override {
    if (sqlite3_db_readonly(db_.get(), "main") != 0) {
      throw RightsStoreError(name_ +
                             " is read-only for this user: its rights are read, nothing is saved");
    }
    execute("BEGIN IMMEDIATE");
  }
  void commit() override { execute("COMMIT"); }
  void rollback() noexcept override {
    if (sqlite3_get_autocommit(db_.get()) == 0)
      sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }

  // One statement, so the version and the tables are seen at one moment, never
  // halfway through another program's creation of the schema.
  int schemaVersion() override {
    const auto [version, objects] = pair(
        "SELECT (SELECT user_version FROM pragma_user_version),"
        " (SELECT count(*) FROM sqlite_schema)");
    if (version == 0 && objects != 0)
      throw RightsStoreError(name_ + " is not a rights store (it holds other tables)");
    return version;
  }
  void setSchemaVersion(int version) override {
    execute("PRAGMA user_version = " + std::to_string(version));
  }

  std::optional<std::vector<std::string>> schemaObjects() override {
    // Statistics that ANALYZE keeps change no answer.
    constexpr std::string_view sql =
        "SELECT type || ' ' || name || ' ON ' || tbl_name || ': ' || coalesce(sql, '')"
        " FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_stat%' ESCAPE '\\' ORDER BY 1";
    sqlite3_stmt* raw = nullptr;
    if (const int done = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                            &raw, nullptr);
        done != SQLITE_OK)
      fail(done, "cannot be read");
    const Statement s(raw);
    std::vector<std::string> objects;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s.get())) == SQLITE_ROW)
      objects.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    if (step != SQLITE_DONE) fail(step, "cannot be read");
    return objects;
  }

  const std::string& name() const override { return name_; }

 private:
  [[noreturn]] void fail(int code, const std::string& what) const {
    std::string why = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
    throw RightsStoreError(name_ + " " + what + ": " + why);
  }

  std::pair<int, int> pair(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (const int done = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr); done != SQLITE_OK)
      fail(done, "cannot be read");
    const Statement s(raw);
    const int step = sqlite3_step(s.get());
    if (step != SQLITE_ROW) fail(step, "cannot be read");
    return {sqlite3_column_int(s.get(), 0), sqlite3_column_int(s.get(), 1)};
  }

  std::string name_;
  std::unique_ptr<sqlite3, CloseDb> db_;
  std::vector<Statement> prepared_;
};

}  // namespace

std::unique_ptr<SqlConnection> openSqliteFile(const std::string& path, bool create) {
  const bool readOnly = !create && !writable(path);
  if (readOnly) refuseWalMode(path);
  const int flags = readOnly ? SQLITE_OPEN_READONLY
                             : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  auto connection = std::make_unique<SqliteConnection>(path, flags, "rights store " + path);
  connection->useRollbackJournal();
  return connection;
}

std::unique_ptr<SqlConnection> openSqliteMemory() {
  return std::make_unique<SqliteConnection>(":memory:", SQLITE_OPEN_READWRITE,
                                            "rights store in memory");
}

std::unique_ptr<SqlConnection> openSqliteCopy(const std::string& path) {
  if (!writable(path)) refuseWalMode(path);
  auto copy = std::make_unique<SqliteConnection>(":memory:", SQLITE_OPEN_READWRITE, "rights store " + path);
  copy->copyFrom(path);
  return copy;
}

}  // namespace wek40
