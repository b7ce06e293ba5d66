// The rights store on a SQL database (schema: README, "The rights store").
#include "sql_rights_store.hpp"

#include <array>
#include <charconv>
#include <map>
#include <mutex>
#include <set>

#include "audit.hpp"
#include "names_in_utf8.hpp"
#include "password_hash.hpp"
#include "rights_difference.hpp"
#include "rt/text.hpp"
#include "sign_on_log.hpp"
#include "sql_answers.hpp"
#include "sqlite_connection.hpp"
#include "utc_time.hpp"

namespace wek40 {
namespace {

// The tables of version 1.
void createRightsTables(SqlConnection& db) {
  db.execute(
      "CREATE TABLE key_rights (user_name TEXT NOT NULL, key_name TEXT NOT NULL,"
      " a_adi INTEGER NOT NULL, a_mod INTEGER NOT NULL, a_bor INTEGER NOT NULL,"
      " a_veronly INTEGER NOT NULL, PRIMARY KEY (user_name, key_name));"
      "CREATE TABLE procedure_options (procedure_name TEXT PRIMARY KEY, answer TEXT NOT NULL);"
      "CREATE TABLE control_rights (procedure_name TEXT NOT NULL, control_name TEXT NOT NULL,"
      " group_name TEXT NOT NULL, answer TEXT NOT NULL,"
      " PRIMARY KEY (procedure_name, control_name, group_name));");
}

// Version 2: the groups the security definition offers, also those no control names yet.
void addControlGroups(SqlConnection& db) {
  db.execute(
      "CREATE TABLE control_groups (group_name TEXT PRIMARY KEY);"
      "INSERT INTO control_groups SELECT DISTINCT group_name FROM control_rights;");
}

// Version 3: the users who sign on, with their password hashes and failures, and
// the audit of every change, which nothing but appending may touch. Times are
// UTC text (utc_time.hpp), "" for none.
void addUsersAndAudit(SqlConnection& db) {
  db.execute(
      "CREATE TABLE users (user_name TEXT PRIMARY KEY, password_hash TEXT NOT NULL,"
      " failures INTEGER NOT NULL, failing_since TEXT NOT NULL, locked_until TEXT NOT NULL);"
      "CREATE TABLE audit (id BIGINT PRIMARY KEY, at TEXT NOT NULL, who TEXT NOT NULL,"
      " machine TEXT NOT NULL, program TEXT NOT NULL, action TEXT NOT NULL,"
      " procedure_name TEXT NOT NULL, control_name TEXT NOT NULL, group_name TEXT NOT NULL,"
      " user_name TEXT NOT NULL, key_name TEXT NOT NULL,"
      " before_value TEXT NOT NULL, after_value TEXT NOT NULL);");
  db.makeAppendOnly("audit");
}

// Each step runs on a store older than its version, in this order, in the
// transaction of the migration; a new store runs them all. Several steps may
// bring the same version.
struct Migration {
  int version;  // the version the step brings the store to
  void (*run)(SqlConnection&);
};
constexpr std::array migrations{
    Migration{1, createRightsTables},
    Migration{2, addControlGroups},
    // Version 3 also holds names and answers in UTF-8 (names_in_utf8.hpp).
    Migration{3, reencodeNamesAsUtf8},
    Migration{3, addUsersAndAudit},
};
static_assert(migrations.back().version == rightsSchemaVersion);

void migrate(SqlConnection& db, int from, int to) {
  for (const Migration& step : migrations)
    if (step.version > from && step.version <= to) step.run(db);
}

// The questions' statements first (sql_answers.hpp).
enum Statement : std::size_t {
  ClearKeyRights = answers::count,
  ClearOptions,
  ClearControls,
  ClearGroups,
  AddKeyRights,
  AddOptions,
  SetControl,
  AddGroup,
  UserOf,
  SetPasswordOf,
  SetFailures,
  AddAudit,
  LastChangeOf,
  AuditSince,
  SetKeyRights,
  RemoveKeyRights,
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
    "SELECT 'key', key_name, '', a_adi, a_mod, a_bor, a_veronly FROM key_rights WHERE user_name = $1"
    " UNION ALL SELECT 'options', '', '', answer, '', '', '' FROM procedure_options WHERE procedure_name = $2"
    " UNION ALL SELECT 'control', control_name, group_name, answer, '', '', '' FROM control_rights"
    " WHERE procedure_name = $2",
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
    "SELECT password_hash, failures, failing_since, locked_until FROM users WHERE user_name = $1",
    "INSERT INTO users (user_name, password_hash, failures, failing_since, locked_until)"
    " VALUES ($1, $2, 0, '', '') ON CONFLICT (user_name) DO UPDATE"
    " SET password_hash = excluded.password_hash, failures = 0, failing_since = '', locked_until = ''",
    "UPDATE users SET failures = $1, failing_since = $2, locked_until = $3 WHERE user_name = $4",
    // Ids follow one another under the write lock that every change holds.
    "INSERT INTO audit (id, at, who, machine, program, action, procedure_name, control_name,"
    " group_name, user_name, key_name, before_value, after_value)"
    " SELECT coalesce(max(id), 0) + 1, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12 FROM audit",
    "SELECT id, who, at FROM audit WHERE procedure_name = $1 AND group_name = $2"
    " AND action IN ('save', 'load') ORDER BY id DESC LIMIT 1",
    "SELECT id, at, who, machine, program, action, procedure_name, control_name, group_name,"
    " user_name, key_name, before_value, after_value FROM audit"
    " WHERE ($1 = '' OR who = $1 OR user_name = $1) AND at >= $2 ORDER BY id",
    "INSERT INTO key_rights (user_name, key_name, a_adi, a_mod, a_bor, a_veronly)"
    " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_name, key_name) DO UPDATE"
    " SET a_adi = excluded.a_adi, a_mod = excluded.a_mod, a_bor = excluded.a_bor, a_veronly = excluded.a_veronly",
    "DELETE FROM key_rights WHERE user_name = $1 AND key_name = $2",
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

void refuseUnknownVersion(const SqlConnection& db, int version) {
  if (version < 0) {
    throw RightsStoreError(db.name() + " has schema version " + std::to_string(version) +
                           ", which no kove-host writes: it is not a rights store");
  }
  if (version > rightsSchemaVersion) {
    throw RightsStoreError(db.name() + " has schema version " + std::to_string(version) +
                           ", newer than this program's " + std::to_string(rightsSchemaVersion) +
                           ": use a newer kove-host");
  }
}

// The schema a store of this version holds, made afresh in memory.
std::vector<std::string> schemaOfVersion(int version) {
  const auto fresh = openSqliteMemory();
  migrate(*fresh, 0, version);
  return fresh->schemaObjects().value_or(std::vector<std::string>{});
}

// A table, view, trigger or index that the schema lacks could change what the
// store answers or saves (a trigger that deletes rights on a save): refused.
void refuseForeignObjects(SqlConnection& db, int version) {
  const auto objects = db.schemaObjects();
  if (!objects) return;
  const std::vector<std::string> expected = schemaOfVersion(version);
  std::set<std::string> known(expected.begin(), expected.end());
  for (const std::string& object : *objects) {
    if (!known.contains(object)) {
      throw RightsStoreError(db.name() + " holds what its schema (version " +
                             std::to_string(version) + ") does not: " + object.substr(0, 200));
    }
  }
  if (objects->size() != expected.size())
    throw RightsStoreError(db.name() + " lacks part of its schema (version " +
                           std::to_string(version) + ")");
}

// The version of the schema, its objects checked against it. Read apart, they
// are taken to belong together only when no migration came between.
int checkedVersion(SqlConnection& db) {
  for (int version = db.schemaVersion();;) {
    refuseUnknownVersion(db, version);
    refuseForeignObjects(db, version);
    const int after = db.schemaVersion();
    if (after == version) return version;
    version = after;
  }
}

void bringSchemaUpToDate(SqlConnection& db) {
  const int seen = checkedVersion(db);
  if (seen == rightsSchemaVersion) return;
  // Another program may be migrating the same store: decide again under the lock.
  inTransaction(db, [&] {
    const int version = db.schemaVersion();
    refuseUnknownVersion(db, version);
    refuseForeignObjects(db, version);
    migrate(db, version, rightsSchemaVersion);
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

}  // namespace

const std::string& checkedAnswer(const SqlConnection& db, const std::string& answer,
                                 std::size_t longest) {
  if (answer.empty() || answer.size() > longest) malformed(db, "answer '" + answer + "'");
  return answer;
}

KeyRights keyRightsOfRow(const SqlConnection& db, const SqlRow& row, std::size_t first) {
  return {byteOf(db, row.at(first)), byteOf(db, row.at(first + 1)), byteOf(db, row.at(first + 2)),
          byteOf(db, row.at(first + 3))};
}

namespace {
// What an audit record is about, before and after the change.
struct Subject {
  std::string procedure, control, group, user, key;
};

// The key of the security definition: who holds it administers the rights.
constexpr std::string_view securityKey = "WEK045";

// A hash that no sign-on is checked against in earnest.
const std::string& unknownUsersHash() {
  static const std::string hash = passwordHash("-");
  return hash;
}

class SqlRightsStore : public SqlAnsweringStore {
 public:
  explicit SqlRightsStore(std::unique_ptr<SqlConnection> db) : SqlAnsweringStore(std::move(db)) {
    bringSchemaUpToDate(*db_);
    db_->prepare(statements);
  }

  std::vector<RightsChange> replace(const RightsTable& table, const Caller& caller,
                                    const std::function<void()>& beforeCommit) override {
    std::lock_guard lock(mutex_);
    std::vector<RightsChange> changes;
    inTransaction(*db_, [&] {
      changes = auditReplacing(wholeTable(), table, caller);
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
    return changes;
  }

  std::optional<LastChange> saveControls(const std::string& procedure, const std::string& group,
                    const std::vector<ControlRight>& rights, const Caller& caller,
                    const std::optional<LastChange>& readAt) override {
    std::lock_guard lock(mutex_);
    std::optional<LastChange> after;
    inTransaction(*db_, [&] {
      // The audit's ids tell changes apart (a store in memory made again from
      // the same text has the same records at other times).
      const std::optional<LastChange> now = lastChange(procedure, group);
      if (now.has_value() != readAt.has_value() || (now && now->id != readAt->id)) {
        if (now) throw RightsChangedError(*now);
        throw RightsStoreError(db_->name() + " lost the changes of these rights since they were read");
      }
      db_->run(AddGroup, {group});
      for (const ControlRight& right : rights) {
        const std::string before = answerOf(procedure, right.control, group).value_or("");
        if (before == right.answer) continue;
        db_->run(SetControl, {procedure, right.control, group, right.answer});
        audit(caller, AuditAction::SaveControls, {procedure, right.control, group, "", ""}, before,
              right.answer);
      }
      after = lastChange(procedure, group);
    });
    return after;
  }

  std::optional<LastChange> lastControlChange(const std::string& procedure,
                                              const std::string& group) override {
    std::lock_guard lock(mutex_);
    return lastChange(procedure, group);
  }

  RightsChange grantKey(const std::string& user, const std::string& key, const std::optional<KeyRights>& bytes,
                        const Caller& caller) override {
    return changeKey(user, key, caller, keyChangeAsked(false, bytes),
                     [&](const std::optional<KeyRights>& held) {
                       return std::optional<KeyRights>(bytes.value_or(held.value_or(KeyRights{})));
                     });
  }

  RightsChange revokeKey(const std::string& user, const std::string& key, const Caller& caller) override {
    return changeKey(user, key, caller, keyChangeAsked(true, std::nullopt),
                     [](const std::optional<KeyRights>&) { return std::optional<KeyRights>{}; });
  }

  SignOnAnswer signOn(const std::string& user, const std::string& password, const SignOnPolicy& policy,
                      const Caller& caller) override {
    std::lock_guard lock(mutex_);
    const std::string now = utcText(caller.at);
    // The hash is checked outside the write lock: it takes a while on purpose.
    auto rows = db_->run(UserOf, {user});
    // An unknown user takes as long as a known one: the time tells nobody which
    // users exist.
    if (rows.empty()) passwordMatches(unknownUsersHash(), password);
    if (!rows.empty() && rows.front().at(3) <= now &&
        passwordMatches(rows.front().at(0), password)) {
      const SqlRow& row = rows.front();
      if (row.at(1) != "0" || !row.at(2).empty() || !row.at(3).empty())
        inTransaction(*db_, [&] { db_->run(SetFailures, {"0", "", "", user}); });
      return SignOnAnswer::Accepted;
    }
    SignOnAnswer answer = SignOnAnswer::Refused;
    std::string lockedUntil;
    inTransaction(*db_, [&] {
      rows = db_->run(UserOf, {user});
      const bool wasLocked = !rows.empty() && rows.front().at(3) > now;
      audit(caller, AuditAction::SignOnFailed, {"", "", "", user, ""}, "",
            wasLocked ? "locked" : (rows.empty() ? "unknown user" : "wrong password"));
      if (rows.empty()) return;
      if (wasLocked) {
        answer = SignOnAnswer::Locked;
        return;
      }
      const SqlRow& row = rows.front();
      const bool counting = !row.at(2).empty() && row.at(2) > utcText(caller.at - policy.interval);
      const unsigned failures = counting ? std::stoul(row.at(1)) + 1 : 1;
      const std::string since = counting ? row.at(2) : now;
      if (failures >= policy.deny) {
        lockedUntil = utcText(caller.at + policy.unlock);
        db_->run(SetFailures, {"0", "", lockedUntil, user});
        audit(caller, AuditAction::Locked, {"", "", "", user, ""}, "", "until " + lockedUntil);
        answer = SignOnAnswer::Locked;
      } else {
        db_->run(SetFailures, {std::to_string(failures), since, "", user});
      }
    });
    logSignOnFailure(user, caller, answer == SignOnAnswer::Locked && lockedUntil.empty());
    if (!lockedUntil.empty()) logLockout(user, caller, lockedUntil);
    return answer;
  }

  SignOnState signOnState(const std::string& user, std::chrono::system_clock::time_point at) override {
    std::lock_guard lock(mutex_);
    const auto rows = db_->run(UserOf, {user});
    if (rows.empty()) return {};
    const std::string& until = rows.front().at(3);
    return {true, until > utcText(at) ? until : ""};
  }

  void setPassword(const std::string& user, const std::string& password,
                   const Caller& caller) override {
    if (password.empty()) throw RightsStoreError("a password cannot be empty");
    const std::string hash = passwordHash(password);
    std::lock_guard lock(mutex_);
    inTransaction(*db_, [&] {
      const bool had = !db_->run(UserOf, {user}).empty();
      db_->run(SetPasswordOf, {user, hash});
      audit(caller, AuditAction::SetPassword, {"", "", "", user, ""}, had ? "set" : "", "set");
    });
  }

  std::vector<AuditRecord> history(const AuditFilter& filter) override {
    std::lock_guard lock(mutex_);
    return readHistory(*db_, AuditSince, filter, "");
  }

 private:
  std::optional<std::string> answerOf(const std::string& procedure, const std::string& control,
                                      const std::string& group) {
    return askControl(*db_, procedure, control, group);
  }

  RightsTable wholeTable() { return readTable(*db_); }

  std::optional<LastChange> lastChange(const std::string& procedure, const std::string& group) {
    const auto rows = db_->run(LastChangeOf, {procedure, group});
    if (rows.empty()) return std::nullopt;
    return lastChangeOf(*db_, rows.front(), 0);
  }

  void audit(const Caller& caller, AuditAction action, const Subject& subject, const std::string& before,
             const std::string& after) {
    db_->run(AddAudit, {utcText(caller.at), caller.user, caller.machine, caller.program,
                        auditActionName(action), subject.procedure, subject.control, subject.group,
                        subject.user, subject.key, before, after});
  }

  // The key's row as after(held) has it (nothing: revoked), with its record,
  // in one transaction that first finds the caller a security administrator.
  // A caller who is none leaves a record of what was asked, in a transaction
  // of its own: the change's is rolled back.
  template <class After>
  RightsChange changeKey(const std::string& user, const std::string& key, const Caller& caller,
                         const std::string& asked, After&& after) {
    std::lock_guard lock(mutex_);
    RightsChange change{RightsChange::Kind::KeyRights, "", "", "", user, key, "", ""};
    bool refused = false;
    inTransaction(*db_, [&] {
      refused = !askKeyRights(*db_, caller.user, std::string(securityKey));
      if (refused) return;
      const std::optional<KeyRights> held = askKeyRights(*db_, user, key);
      const std::optional<KeyRights> now = after(held);
      change.before = held ? bytesText(*held) : "";
      change.after = now ? bytesText(*now) : "";
      if (change.before == change.after) return;
      if (now) {
        db_->run(SetKeyRights, {user, key, std::to_string(now->add), std::to_string(now->change),
                                std::to_string(now->remove), std::to_string(now->viewOnly)});
      } else {
        db_->run(RemoveKeyRights, {user, key});
      }
      audit(caller, now ? AuditAction::GrantKey : AuditAction::RevokeKey, {"", "", "", user, key}, change.before,
            change.after);
    });
    if (refused) {
      inTransaction(*db_, [&] { audit(caller, AuditAction::Refused, {"", "", "", user, key}, "", asked); });
      throw NotSecurityAdministratorError(db_->name() + ": " + rt::toUtf8(caller.user) + " does not hold " +
                                          std::string(securityKey) +
                                          ": only a security administrator grants or revokes keys");
    }
    return change;
  }

  // A record for every row that replacing was by now changes; those rows.
  std::vector<RightsChange> auditReplacing(const RightsTable& was, const RightsTable& now,
                                           const Caller& caller) {
    std::vector<RightsChange> changes = rightsDifference(was, now);
    for (const RightsChange& c : changes)
      audit(caller, AuditAction::LoadRights, {c.procedure, c.control, c.group, c.user, c.key}, c.before,
            c.after);
    return changes;
  }
};

}  // namespace

std::unique_ptr<RightsStore> makeSqlRightsStore(std::unique_ptr<SqlConnection> connection) {
  return std::make_unique<SqlRightsStore>(std::move(connection));
}

}  // namespace wek40
