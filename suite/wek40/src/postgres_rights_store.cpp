// The rights store on a PostgreSQL server (README, "A shared store on PostgreSQL").
#include "postgres_rights_store.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "audit.hpp"
#include "postgres_connection.hpp"
#include "postgres_schema.hpp"
#include "sql_rights_store.hpp"

namespace wek40 {
namespace {

constexpr std::string_view runInit = "run `kove-host --init-server --config FILE` as the database's owner";

enum Statement : std::size_t {
  KeyRightsOf,
  OptionsOf,
  ControlOf,
  AllGroups,
  AllKeyRights,
  AllOptions,
  AllControls,
  ReplaceStore,
  SaveControls,
  LastChangeOf,
  History,
  SessionUser,
  statementCount
};

constexpr std::array<std::string_view, statementCount> statements{
    "SELECT a_adi, a_mod, a_bor, a_veronly FROM kove.key_rights"
    " WHERE user_name = $1 AND key_name = $2",
    "SELECT answer FROM kove.procedure_options WHERE procedure_name = $1",
    "SELECT answer FROM kove.control_rights"
    " WHERE procedure_name = $1 AND control_name = $2 AND group_name = $3",
    "SELECT group_name FROM kove.control_groups",
    "SELECT user_name, key_name, a_adi, a_mod, a_bor, a_veronly FROM kove.key_rights",
    "SELECT procedure_name, answer FROM kove.procedure_options",
    "SELECT procedure_name, control_name, group_name, answer FROM kove.control_rights",
    "SELECT kove.replace_store($1::jsonb, $2::jsonb, $3::jsonb, $4::jsonb, $5, $6)",
    "SELECT saved, COALESCE(change_id::text, ''), change_who, change_when"
    " FROM kove.save_controls($1, $2, $3::jsonb, NULLIF($4, '')::bigint, $5, $6)",
    "SELECT change_id, change_who, change_when FROM kove.last_control_change($1, $2)",
    "SELECT id, pg_catalog.to_char(at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), who, machine,"
    " program, action, procedure_name, control_name, group_name, user_name, key_name, before, after"
    " FROM kove.audit WHERE ($1 = '' OR kove.folded(who) = $1 OR user_name = $1)"
    " AND at >= (CAST($2 AS date))::timestamp AT TIME ZONE 'UTC' ORDER BY id",
    "SELECT SESSION_USER",
};

// Texts for the functions' jsonb parameters; the connection carries them as UTF-8.
void appendJson(std::string& out, std::string_view text) {
  constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += "\\u00";
      out += hex[b >> 4];
      out += hex[b & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

// [[text or number...]...]: each row's texts quoted, its numbers as they are.
class JsonRows {
 public:
  JsonRows& row() {
    text_ += open_ ? "],[" : "[";
    open_ = true;
    first_ = true;
    return *this;
  }
  JsonRows& text(std::string_view value) {
    separate();
    appendJson(text_, value);
    return *this;
  }
  JsonRows& number(unsigned value) {
    separate();
    text_ += std::to_string(value);
    return *this;
  }
  std::string done() const { return text_ + (open_ ? "]]" : "]"); }

 private:
  void separate() {
    if (!first_) text_ += ',';
    first_ = false;
  }

  std::string text_ = "[";
  bool open_ = false;
  bool first_ = true;
};

std::int64_t idOf(const SqlConnection& db, const std::string& text) {
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc{} || end != text.data() + text.size()) throw RightsStoreError(db.name() + " is malformed: audit id '" + text + "'");
  return id;
}

// A change of the audit: who as the rights compare users.
LastChange changeOf(const SqlConnection& db, const SqlRow& row, std::size_t first) {
  return {idOf(db, row.at(first)), folded(row.at(first + 1)), row.at(first + 2)};
}

int versionOf(const SqlConnection& db, int version) {
  if (version < 0) throw RightsStoreError(db.name() + " has an invalid schema version " + std::to_string(version));
  if (version > serverSchemaVersion)
    throw RightsStoreError(db.name() + " has schema version " + std::to_string(version) +
                           ", newer than this program's " + std::to_string(serverSchemaVersion) +
                           ": use a newer kove-host");
  return version;
}

class PostgresRightsStore : public RightsStore {
 public:
  explicit PostgresRightsStore(std::unique_ptr<SqlConnection> db) : db_(std::move(db)) {
    const int version = versionOf(*db_, db_->schemaVersion());
    if (version == 0) throw RightsStoreError(db_->name() + " holds no rights store (schema kove): " + std::string(runInit));
    if (version < serverSchemaVersion)
      throw RightsStoreError(db_->name() + " has schema version " + std::to_string(version) +
                             ", older than this program's " + std::to_string(serverSchemaVersion) + ": " +
                             std::string(runInit));
    db_->prepare(statements);
  }

  std::optional<KeyRights> keyRights(const std::string& user, const std::string& key) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(KeyRightsOf, {user, key});
    if (rows.empty()) return std::nullopt;
    return keyRightsOfRow(*db_, rows.front(), 0);
  }

  std::optional<std::string> optionsAnswer(const std::string& procedure) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(OptionsOf, {procedure});
    if (rows.empty()) return std::nullopt;
    return checkedAnswer(*db_, rows.front().at(0), longestOptionsAnswer);
  }

  std::optional<std::string> controlAnswer(const std::string& procedure, const std::string& control,
                                           const std::string& group) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(ControlOf, {procedure, control, group});
    if (rows.empty()) return std::nullopt;
    return checkedAnswer(*db_, rows.front().at(0), longestControlAnswer);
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
    for (const auto& row : db_->run(AllKeyRights, {})) table.users[row.at(0)][row.at(1)] = keyRightsOfRow(*db_, row, 2);
    for (const auto& row : db_->run(AllOptions, {}))
      table.optionSwitches[row.at(0)] = checkedAnswer(*db_, row.at(1), longestOptionsAnswer);
    for (const auto& row : db_->run(AllControls, {}))
      table.controls[{row.at(0), row.at(1), row.at(2)}] = checkedAnswer(*db_, row.at(3), longestControlAnswer);
    for (const auto& row : db_->run(AllGroups, {})) table.groups.insert(row.at(0));
    return table;
  }

  void replace(const RightsTable& table, const Caller& caller) override {
    JsonRows keys;
    for (const auto& [user, rights] : table.users) {
      for (const auto& [key, r] : rights)
        keys.row().text(user).text(key).number(r.add).number(r.change).number(r.remove).number(r.viewOnly);
    }
    JsonRows options;
    for (const auto& [procedure, answer] : table.optionSwitches) options.row().text(procedure).text(answer);
    JsonRows controls;
    std::set<std::string> groups = table.groups;
    for (const auto& [where, answer] : table.controls) {
      const auto& [procedure, control, group] = where;
      controls.row().text(procedure).text(control).text(group).text(answer);
      groups.insert(group);
    }
    std::string groupList = "[";
    for (const std::string& group : groups) {
      if (groupList.size() > 1) groupList += ',';
      appendJson(groupList, group);
    }
    groupList += ']';
    std::lock_guard lock(mutex_);
    db_->run(ReplaceStore,
             {keys.done(), options.done(), controls.done(), groupList, caller.machine, caller.program});
  }

  // The server checks readAt against the group's last change under its lock.
  std::optional<LastChange> saveControls(const std::string& procedure, const std::string& group,
                                         const std::vector<ControlRight>& rights, const Caller& caller,
                                         const std::optional<LastChange>& readAt) override {
    // The last answer given for a control is the one saved.
    std::map<std::string, std::string> answers;
    for (const ControlRight& right : rights) answers[right.control] = right.answer;
    JsonRows saved;
    for (const auto& [control, answer] : answers) saved.row().text(control).text(answer);
    const std::string readChange = readAt ? std::to_string(readAt->id) : "";
    std::lock_guard lock(mutex_);
    const auto result =
        db_->run(SaveControls, {procedure, group, saved.done(), readChange, caller.machine, caller.program});
    if (result.size() != 1) throw RightsStoreError(db_->name() + ": kove.save_controls answered no row");
    const SqlRow& row = result.front();
    const std::optional<LastChange> last =
        row.at(1).empty() ? std::nullopt : std::optional<LastChange>(changeOf(*db_, row, 1));
    if (row.at(0) != "t") {
      if (!last) throw RightsStoreError(db_->name() + ": the rights of group " + group + " were changed meanwhile");
      throw RightsChangedError(*last);
    }
    return last;
  }

  std::optional<LastChange> lastControlChange(const std::string& procedure, const std::string& group) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(LastChangeOf, {procedure, group});
    if (rows.empty()) return std::nullopt;
    return changeOf(*db_, rows.front(), 0);
  }

  // The server signed the user on when it took the connection: what is left is
  // that the user is the connection's role.
  SignOnAnswer signOn(const std::string& user, const std::string&, const SignOnPolicy&, const Caller&) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(SessionUser, {});
    return !rows.empty() && folded(rows.front().at(0)) == user ? SignOnAnswer::Accepted : SignOnAnswer::Refused;
  }

  void setPassword(const std::string& user, const std::string&, const Caller&) override {
    throw RightsStoreError(db_->name() + ": passwords are the server's: its administrator sets " + user +
                           "'s with ALTER ROLE ... PASSWORD (psql: \\password)");
  }

  std::vector<AuditRecord> history(const AuditFilter& filter) override {
    std::lock_guard lock(mutex_);
    std::vector<AuditRecord> records;
    for (const auto& row :
         db_->run(History, {filter.user.value_or(""), filter.since.value_or("1970-01-01")})) {
      AuditRecord& r = records.emplace_back();
      r.id = idOf(*db_, row.at(0));
      r.when = row.at(1);
      r.caller = {folded(row.at(2)), row.at(3), row.at(4), {}};
      const auto action = auditActionNamed(row.at(5));
      if (!action) throw RightsStoreError(db_->name() + " is malformed: audit action '" + row.at(5) + "'");
      r.action = *action;
      r.procedure = row.at(6);
      r.control = row.at(7);
      r.group = row.at(8);
      r.user = row.at(9);
      r.key = row.at(10);
      r.before = row.at(11);
      r.after = row.at(12);
    }
    return records;
  }

 private:
  std::mutex mutex_;  // one connection, used by one thread at a time
  std::unique_ptr<SqlConnection> db_;
};

}  // namespace

std::unique_ptr<RightsStore> makePostgresRightsStore(std::unique_ptr<SqlConnection> connection) {
  return std::make_unique<PostgresRightsStore>(std::move(connection));
}

int initServerSchema(SqlConnection& db) {
  db.beginWrite();
  try {
    const int found = versionOf(db, db.schemaVersion());
    for (int step = found; step < serverSchemaVersion; ++step) db.execute(serverMigration(step));
    if (found < serverSchemaVersion) db.setSchemaVersion(serverSchemaVersion);
    db.commit();
    return found;
  } catch (...) {
    db.rollback();
    throw;
  }
}

SignOnAnswer signOnToServer(StoreName store, std::string_view user, const std::string& password) {
  store.login = {std::string(user), password};
  try {
    return makePostgresRightsStore(connectPostgres(store.name, store.login))->signOn(folded(user), password, {}, {});
  } catch (const ServerSignOnRefused&) {
    return SignOnAnswer::Refused;
  }
}

ServerSchemaChange initServerStore(const StoreName& store) {
  if (store.kind != StoreKind::Server) throw RightsStoreError("--init-server needs a rights server ([rights] server = ...)");
  const auto db = connectPostgres(store.name, store.login);
  return {initServerSchema(*db), serverSchemaVersion};
}

}  // namespace wek40
