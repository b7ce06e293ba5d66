// The rights store on a PostgreSQL server (README, "A shared store on PostgreSQL").
#include "postgres_rights_store.hpp"

#include <array>
#include <map>
#include <mutex>
#include <set>

#include "postgres_connection.hpp"
#include "postgres_schema.hpp"
#include "rights_difference.hpp"
#include "rt/text.hpp"
#include "sql_answers.hpp"

namespace wek40 {
namespace {

constexpr std::string_view runInit = "run `kove-host --init-server --config FILE` as the database's owner";

// The questions' statements first (sql_answers.hpp).
enum Statement : std::size_t {
  // Numbering goes on from the shared questions. Each value is an index into statements below, so
  // both must keep the same order.
  ReplaceStore = answers::count,
  SaveControls,
  LastChangeOf,
  History,
  SessionUser,
  GrantKey,
  RevokeKey,
  IsSecurityAdministrator,
  statementCount
};

// Parameters travel as texts, which cannot say null. Where null is meant, the caller sends an
// empty text and NULLIF turns it into one.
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
    // One statement: one snapshot of the server's tables, one round trip.
    "SELECT 'key', key_name, '', a_adi::text, a_mod::text, a_bor::text, a_veronly::text FROM kove.key_rights"
    " WHERE user_name = $1"
    " UNION ALL SELECT 'options', '', '', answer, '', '', '' FROM kove.procedure_options WHERE procedure_name = $2"
    " UNION ALL SELECT 'control', control_name, group_name, answer, '', '', '' FROM kove.control_rights"
    " WHERE procedure_name = $2",
    "SELECT kove.replace_store($1::jsonb, $2::jsonb, $3::jsonb, $4::jsonb, $5, $6)",
    "SELECT saved, COALESCE(change_id::text, ''), change_who, change_when"
    " FROM kove.save_controls($1, $2, $3::jsonb, NULLIF($4, '')::bigint, $5, $6)",
    "SELECT change_id, change_who, change_when FROM kove.last_control_change($1, $2)",
    "SELECT id, pg_catalog.to_char(at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), who, machine,"
    " program, action, procedure_name, control_name, group_name, user_name, key_name, before, after"
    " FROM kove.audit WHERE ($1 = '' OR kove.folded(who) = $1 OR user_name = $1)"
    " AND at >= (CAST($2 AS date))::timestamp AT TIME ZONE 'UTC' ORDER BY id",
    "SELECT SESSION_USER",
    "SELECT held_bytes, granted_bytes FROM kove.grant_key($1, $2, NULLIF($3, '')::integer[], $4, $5)",
    "SELECT held_bytes, left_bytes FROM kove.revoke_key($1, $2, $3, $4)",
    "SELECT SESSION_USER, pg_catalog.pg_has_role(SESSION_USER, 'kove_security', 'MEMBER')",
};

// Texts for the functions' jsonb parameters; the connection carries them as UTF-8.
void appendJson(std::string& out, std::string_view text) {
  constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // Unsigned, since a byte from 0x80 up could be negative as a plain char: it would pass for a
    // control character and index outside hex.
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
  // Closes the row before, if there is one, and opens the next. A row with "a" and 1, then one
  // with "b" and 0, builds up to [["a",1],["b",0]].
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
  // Closes a copy, so text_ itself stays open. With no rows the result is [], which is still valid
  // JSON.
  std::string done() const { return text_ + (open_ ? "]]" : "]"); }

 private:
  // The first value of a row gets no comma before it; row() sets first_ again for each row.
  void separate() {
    if (!first_) text_ += ',';
    first_ = false;
  }

  std::string text_ = "[";
  bool open_ = false;
  bool first_ = true;
};

// Lets through 0 and older versions, since its callers treat them differently: the store refuses
// them, while initServerSchema migrates from them.
int versionOf(const SqlConnection& db, int version) {
  if (version < 0) throw RightsStoreError(db.name() + " has an invalid schema version " + std::to_string(version));
  if (version > serverSchemaVersion)
    throw RightsStoreError(db.name() + " has schema version " + std::to_string(version) +
                           ", newer than this program's " + std::to_string(serverSchemaVersion) +
                           ": use a newer kove-host");
  return version;
}

// Rights kept behind the functions of schema kove. Each change to the rights is a single call of
// such a function, so this class opens no transaction of its own. The overrides hold mutex_ while
// they run their statements on the one connection.
class PostgresRightsStore : public SqlAnsweringStore {
 public:
  // The version is settled before the statements are prepared, because they name tables and
  // functions of the current schema. A store that is absent or too old is refused with the command
  // that puts it right.
  explicit PostgresRightsStore(std::unique_ptr<SqlConnection> db) : SqlAnsweringStore(std::move(db)) {
    const int version = versionOf(*db_, db_->schemaVersion());
    if (version == 0)
      throw RightsStoreError(db_->name() + " holds no rights store (schema kove): " + std::string(runInit));
    if (version < serverSchemaVersion)
      throw RightsStoreError(db_->name() + " has schema version " + std::to_string(version) +
                             ", older than this program's " + std::to_string(serverSchemaVersion) + ": " +
                             std::string(runInit));
    db_->prepare(statements);
  }

  // The server's function audits each row it changes; the rows returned are
  // those that differ from the store as read just before.
  std::vector<RightsChange> replace(const RightsTable& table, const Caller& caller,
                                    const std::function<void()>& beforeCommit) override {
    // Has to come before ReplaceStore runs, since the old rows can no longer be compared
    // afterwards.
    std::vector<RightsChange> changes = rightsDifference(this->table(), table);
    JsonRows keys;
    for (const auto& [user, rights] : table.users) {
      // The four numbers go in the order add, change, remove, viewOnly, the same as in grantKey's
      // array.
      for (const auto& [key, r] : rights)
        keys.row().text(user).text(key).number(r.add).number(r.change).number(r.remove).number(r.viewOnly);
    }
    JsonRows options;
    for (const auto& [procedure, answer] : table.optionSwitches) options.row().text(procedure).text(answer);
    JsonRows controls;
    // A group may appear only in a control right. With groups {A} and a right for B, both A and B
    // are sent, each once.
    std::set<std::string> groups = table.groups;
    for (const auto& [where, answer] : table.controls) {
      const auto& [procedure, control, group] = where;
      controls.row().text(procedure).text(control).text(group).text(answer);
      groups.insert(group);
    }
    JsonRows groupRows;
    for (const std::string& group : groups) groupRows.row().text(group);
    // Taken once the JSON is ready, so the lock covers only beforeCommit and the statement. If
    // beforeCommit throws, nothing has been sent.
    std::lock_guard lock(mutex_);
    // The server's function is the transaction: nothing is written before it runs.
    if (beforeCommit) beforeCommit();
    db_->run(ReplaceStore,
             {keys.done(), options.done(), controls.done(), groupRows.done(), caller.machine, caller.program});
    return changes;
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
    // Empty when the caller did not say what it had read; the statement turns that into a null
    // change id.
    const std::string readChange = readAt ? std::to_string(readAt->id) : "";
    std::lock_guard lock(mutex_);
    const auto result =
        db_->run(SaveControls, {procedure, group, saved.done(), readChange, caller.machine, caller.program});
    if (result.size() != 1) throw RightsStoreError(db_->name() + ": kove.save_controls answered no row");
    const SqlRow& row = result.front();
    // Column 0 is the saved flag, so the change starts at column 1. An empty id means that the
    // server named no change.
    const std::optional<LastChange> last =
        row.at(1).empty() ? std::nullopt : std::optional<LastChange>(lastChangeOf(*db_, row, 1));
    // PostgreSQL writes a true boolean as "t". Anything else means that nothing was saved, and the
    // exception carries who changed the group and when, if the server told.
    if (row.at(0) != "t") {
      if (!last) throw RightsStoreError(db_->name() + ": the rights of group " + group + " were changed meanwhile");
      throw RightsChangedError(*last);
    }
    return last;
  }

  std::optional<LastChange> lastControlChange(const std::string& procedure, const std::string& group) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(LastChangeOf, {procedure, group});
    // No row means no recorded change, which is an answer and not an error.
    if (rows.empty()) return std::nullopt;
    return lastChangeOf(*db_, rows.front(), 0);
  }

  RightsChange grantKey(const std::string& user, const std::string& key, const std::optional<KeyRights>& bytes,
                        const Caller& caller) override {
    // A PostgreSQL array literal: add and remove alone give {1,0,1,0}. Without bytes the text is
    // empty and grant_key receives null.
    const std::string array =
        bytes ? "{" + std::to_string(bytes->add) + "," + std::to_string(bytes->change) + "," +
                    std::to_string(bytes->remove) + "," + std::to_string(bytes->viewOnly) + "}"
              : "";
    return changeKey(user, key, GrantKey, {user, key, array, caller.machine, caller.program});
  }

  RightsChange revokeKey(const std::string& user, const std::string& key, const Caller& caller) override {
    return changeKey(user, key, RevokeKey, {user, key, caller.machine, caller.program});
  }

  // The server signed the user on when it took the connection: what is left is
  // that the user is the connection's role.
  SignOnAnswer signOn(const std::string& user, const std::string&, const SignOnPolicy&, const Caller&) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(SessionUser, {});
    // Only the role's name is folded here, so user must come in folded already, as signOnToServer
    // passes it.
    return !rows.empty() && folded(rows.front().at(0)) == user ? SignOnAnswer::Accepted : SignOnAnswer::Refused;
  }

  SignOnState signOnState(const std::string&, std::chrono::system_clock::time_point) override {
    throw RightsStoreError(db_->name() + ": the sign-on is the server's: each user signs on as a login role");
  }

  void setPassword(const std::string& user, const std::string&, const Caller&) override {
    throw RightsStoreError(db_->name() + ": passwords are the server's: its administrator sets " + user +
                           "'s with ALTER ROLE ... PASSWORD (psql: \\password)");
  }

  std::vector<AuditRecord> history(const AuditFilter& filter) override {
    std::lock_guard lock(mutex_);
    // The server compares times as timestamps: no date is the earliest one.
    return readHistory(*db_, History, filter, "1970-01-01");
  }

 private:
  // The server's function checks the role and is the transaction; a role it
  // would refuse is told apart first, to say so plainly.
  RightsChange changeKey(const std::string& user, const std::string& key, Statement statement,
                         const std::vector<std::string>& params) {
    // Held over both statements, so no other call on this store comes between the role check and
    // the change.
    std::lock_guard lock(mutex_);
    const auto role = db_->run(IsSecurityAdministrator, {});
    // Column 0 is the role's name, used in the message, and column 1 is its membership in
    // kove_security.
    if (role.size() != 1 || role.front().at(1) != "t")
      throw NotSecurityAdministratorError(
          db_->name() + ": role " + (role.empty() ? std::string("?") : rt::toUtf8(role.front().at(0))) +
          " is not a security administrator (kove_security): only one grants or revokes keys");
    const auto rows = db_->run(statement, params);
    if (rows.size() != 1) throw RightsStoreError(db_->name() + ": the key's change answered no row");
    // Both functions answer in the same shape, held_bytes and then granted_bytes or left_bytes, so
    // one return serves grant and revoke.
    return {RightsChange::Kind::KeyRights, "", "", "", user, key, rows.front().at(0), rows.front().at(1)};
  }
};

}  // namespace

// Takes over the connection. If the constructor refuses the schema, the connection is destroyed
// with it.
std::unique_ptr<RightsStore> makePostgresRightsStore(std::unique_ptr<SqlConnection> connection) {
  return std::make_unique<PostgresRightsStore>(std::move(connection));
}

// Brings the schema up to date and returns the version found before, which equals
// serverSchemaVersion when there was nothing to do. The version is read inside the write
// transaction, so that the steps chosen fit the schema they run on.
int initServerSchema(SqlConnection& db) {
  db.beginWrite();
  try {
    const int found = versionOf(db, db.schemaVersion());
    // Step n leads from version n to n + 1: found at 0 with a current version of 2, steps 0 and 1
    // run.
    for (int step = found; step < serverSchemaVersion; ++step) db.execute(serverMigration(step));
    // Recorded in the same transaction as the steps, so a failed step leaves neither a
    // half-changed schema nor a wrong version.
    if (found < serverSchemaVersion) db.setSchemaVersion(serverSchemaVersion);
    db.commit();
    return found;
  } catch (...) {
    // The rollback undoes every step, and the first error is then passed on to the caller.
    db.rollback();
    throw;
  }
}

// The store is taken by value because its login is replaced by the one to be tried.
SignOnAnswer signOnToServer(StoreName store, std::string_view user, const std::string& password) {
  store.login = {std::string(user), password};
  try {
    // Connecting is the password check itself; signOn then only compares the role. The login uses
    // the name as typed, the comparison its folded form. The temporary store closes the connection
    // at the end of the statement.
    return makePostgresRightsStore(connectPostgres(store.name, store.login))->signOn(folded(user), password, {}, {});
  } catch (const ServerSignOnRefused&) {
    // Only a refused login becomes an answer. A server out of reach or a schema that is missing
    // still throws, so neither looks like a wrong password.
    return SignOnAnswer::Refused;
  }
}

ServerSchemaChange initServerStore(const StoreName& store) {
  if (store.kind != StoreKind::Server)
    throw RightsStoreError("--init-server needs a rights server ([rights] server = ...)");
  // Uses the bare connection, since makePostgresRightsStore would refuse the very databases that
  // need this: those with no schema or an older one.
  const auto db = connectPostgres(store.name, store.login);
  return {initServerSchema(*db), serverSchemaVersion};
}

}  // namespace wek40
