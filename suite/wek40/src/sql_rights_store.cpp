// The rights store on a SQL database (schema: README, "The rights store").
#include "sql_rights_store.hpp"

#include <array>
#include <charconv>
#include <mutex>
#include <set>

namespace wek40 {
namespace {

// Step N brings a store of version N to version N + 1; a new store runs them all.
constexpr std::array<std::string_view, rightsSchemaVersion> migrations{
    // 0 -> 1
    "CREATE TABLE key_rights (user_name TEXT NOT NULL, key_name TEXT NOT NULL,"
    " a_adi INTEGER NOT NULL, a_mod INTEGER NOT NULL, a_bor INTEGER NOT NULL,"
    " a_veronly INTEGER NOT NULL, PRIMARY KEY (user_name, key_name));"
    "CREATE TABLE procedure_options (procedure_name TEXT PRIMARY KEY, answer TEXT NOT NULL);"
    "CREATE TABLE control_rights (procedure_name TEXT NOT NULL, control_name TEXT NOT NULL,"
    " group_name TEXT NOT NULL, answer TEXT NOT NULL,"
    " PRIMARY KEY (procedure_name, control_name, group_name));",
    // 1 -> 2: the groups the security definition offers, also those no control names yet.
    "CREATE TABLE control_groups (group_name TEXT PRIMARY KEY);"
    "INSERT INTO control_groups SELECT DISTINCT group_name FROM control_rights;",
};

enum Statement : std::size_t {
  KeyRightsOf,
  OptionsOf,
  ControlOf,
  AllGroups,
  AllKeyRights,
  AllOptions,
  AllControls,
  ClearKeyRights,
  ClearOptions,
  ClearControls,
  ClearGroups,
  AddKeyRights,
  AddOptions,
  SetControl,
  AddGroup,
  statementCount
};

constexpr std::array<std::string_view, statementCount> statements{
    "SELECT a_adi, a_mod, a_bor, a_veronly FROM key_rights WHERE user_name = $1 AND key_name = $2",
    "SELECT answer FROM procedure_options WHERE procedure_name = $1",
    "SELECT answer FROM control_rights"
    " WHERE procedure_name = $1 AND control_name = $2 AND group_name = $3",
    "SELECT group_name FROM control_groups",
    "SELECT user_name, key_name, a_adi, a_mod, a_bor, a_veronly FROM key_rights",
    "SELECT procedure_name, answer FROM procedure_options",
    "SELECT procedure_name, control_name, group_name, answer FROM control_rights",
    "DELETE FROM key_rights",
    "DELETE FROM procedure_options",
    "DELETE FROM control_rights",
    "DELETE FROM control_groups",
    "INSERT INTO key_rights (user_name, key_name, a_adi, a_mod, a_bor, a_veronly)"
    " VALUES ($1, $2, $3, $4, $5, $6)",
    "INSERT INTO procedure_options (procedure_name, answer) VALUES ($1, $2)",
    "INSERT INTO control_rights (procedure_name, control_name, group_name, answer)"
    " VALUES ($1, $2, $3, $4) ON CONFLICT (procedure_name, control_name, group_name)"
    " DO UPDATE SET answer = excluded.answer",
    "INSERT INTO control_groups (group_name) VALUES ($1) ON CONFLICT (group_name) DO NOTHING",
};

// Runs body in one write transaction, rolled back when it throws.
template <class Body>
void inTransaction(SqlConnection& db, Body&& body) {
  db.beginWrite();
  try {
    body();
    db.commit();
  } catch (...) {
    db.rollback();
    throw;
  }
}

void bringSchemaUpToDate(SqlConnection& db) {
  const auto refuseNewer = [&db](int version) {
    if (version > rightsSchemaVersion) {
      throw RightsStoreError(db.name() + " has schema version " + std::to_string(version) +
                             ", newer than this program's " +
                             std::to_string(rightsSchemaVersion) + ": use a newer kove-host");
    }
  };
  const int seen = db.schemaVersion();
  refuseNewer(seen);
  if (seen == rightsSchemaVersion) return;
  // Another program may be migrating the same store: decide again under the lock.
  inTransaction(db, [&] {
    const int version = db.schemaVersion();
    refuseNewer(version);
    for (int step = version; step < rightsSchemaVersion; ++step) db.execute(migrations.at(step));
    db.setSchemaVersion(rightsSchemaVersion);
  });
}

// A text the store holds that the questions cannot use: refused, never granted.
[[noreturn]] void malformed(const SqlConnection& db, const std::string& what) {
  throw RightsStoreError(db.name() + " is malformed: " + what);
}

BYTE byteOf(const SqlConnection& db, const std::string& text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > 255)
    malformed(db, "rights byte '" + text + "' is not 0 to 255");
  return static_cast<BYTE>(value);
}

const std::string& checkedAnswer(const SqlConnection& db, const std::string& answer,
                                 std::size_t longest) {
  if (answer.empty() || answer.size() > longest) malformed(db, "answer '" + answer + "'");
  return answer;
}

class SqlRightsStore : public RightsStore {
 public:
  explicit SqlRightsStore(std::unique_ptr<SqlConnection> db) : db_(std::move(db)) {
    bringSchemaUpToDate(*db_);
    db_->prepare(statements);
  }

  std::optional<KeyRights> keyRights(const std::string& user, const std::string& key) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(KeyRightsOf, {user, key});
    if (rows.empty()) return std::nullopt;
    return rightsOf(rows.front(), 0);
  }

  std::optional<std::string> optionsAnswer(const std::string& procedure) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(OptionsOf, {procedure});
    if (rows.empty()) return std::nullopt;
    return checkedAnswer(*db_, rows.front().at(0), std::string::npos);
  }

  std::optional<std::string> controlAnswer(const std::string& procedure, const std::string& control,
                                           const std::string& group) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(ControlOf, {procedure, control, group});
    if (rows.empty()) return std::nullopt;
    return checkedAnswer(*db_, rows.front().at(0), 2);
  }

  std::vector<std::string> groups() override {
    std::lock_guard lock(mutex_);
    std::set<std::string> sorted;
    for (const auto& row : db_->run(AllGroups, {})) sorted.insert(row.at(0));
    return {sorted.begin(), sorted.end()};
  }

  RightsTable table() override {
    std::lock_guard lock(mutex_);
    RightsTable table;
    for (const auto& row : db_->run(AllKeyRights, {}))
      table.users[row.at(0)][row.at(1)] = rightsOf(row, 2);
    for (const auto& row : db_->run(AllOptions, {}))
      table.optionSwitches[row.at(0)] = checkedAnswer(*db_, row.at(1), std::string::npos);
    for (const auto& row : db_->run(AllControls, {}))
      table.controls[{row.at(0), row.at(1), row.at(2)}] = checkedAnswer(*db_, row.at(3), 2);
    for (const auto& row : db_->run(AllGroups, {})) table.groups.insert(row.at(0));
    return table;
  }

  void replace(const RightsTable& table, const std::function<void()>& beforeCommit) override {
    std::lock_guard lock(mutex_);
    inTransaction(*db_, [&] {
      for (const Statement clear : {ClearKeyRights, ClearOptions, ClearControls, ClearGroups})
        db_->run(clear, {});
      for (const auto& [user, keys] : table.users) {
        for (const auto& [key, r] : keys) {
          db_->run(AddKeyRights, {user, key, std::to_string(r.add), std::to_string(r.change),
                                  std::to_string(r.remove), std::to_string(r.viewOnly)});
        }
      }
      for (const auto& [procedure, answer] : table.optionSwitches)
        db_->run(AddOptions, {procedure, answer});
      for (const auto& [where, answer] : table.controls) {
        const auto& [procedure, control, group] = where;
        db_->run(SetControl, {procedure, control, group, answer});
        db_->run(AddGroup, {group});
      }
      for (const auto& group : table.groups) db_->run(AddGroup, {group});
      if (beforeCommit) beforeCommit();
    });
  }

  void saveControls(const std::string& procedure, const std::string& group,
                    const std::vector<ControlRight>& rights) override {
    std::lock_guard lock(mutex_);
    inTransaction(*db_, [&] {
      db_->run(AddGroup, {group});
      for (const ControlRight& right : rights)
        db_->run(SetControl, {procedure, right.control, group, right.answer});
    });
  }

 private:
  KeyRights rightsOf(const SqlRow& row, std::size_t first) const {
    return {byteOf(*db_, row.at(first)), byteOf(*db_, row.at(first + 1)),
            byteOf(*db_, row.at(first + 2)), byteOf(*db_, row.at(first + 3))};
  }

  // One connection, used by one thread at a time.
  std::mutex mutex_;
  std::unique_ptr<SqlConnection> db_;
};

}  // namespace

std::unique_ptr<RightsStore> makeSqlRightsStore(std::unique_ptr<SqlConnection> connection) {
  return std::make_unique<SqlRightsStore>(std::move(connection));
}

}  // namespace wek40
