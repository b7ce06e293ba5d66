/*
 * Turns the text rows of a store's prepared statements into rights, answers, snapshots and audit
 * records. Rows are read by column position, so each store's SELECTs must keep the order that
 * answers::Statement documents. A lookup that finds no row returns nullopt, while a value that
 * cannot be used throws RightsStoreError. The free functions take no lock, which lets a store call
 * them inside its own transaction; the SqlAnsweringStore methods wrap them under mutex_.
 */
#include "sql_answers.hpp"

#include <charconv>
#include <cstdint>
#include <set>

#include "audit.hpp"

#include "sql_rights_store.hpp"

namespace wek40 {

std::optional<KeyRights> askKeyRights(SqlConnection& db, const std::string& user, const std::string& key) {
  const auto rows = db.run(answers::KeyRightsOf, {user, key});
  // Not the same as a row of four zeros: nullopt says the user does not hold the key at all.
  if (rows.empty()) return std::nullopt;
  return keyRightsOfRow(db, rows.front(), 0);
}

std::optional<std::string> askOptions(SqlConnection& db, const std::string& procedure) {
  const auto rows = db.run(answers::OptionsOf, {procedure});
  if (rows.empty()) return std::nullopt;
  return checkedAnswer(db, rows.front().at(0), longestOptionsAnswer);
}

std::optional<std::string> askControl(SqlConnection& db, const std::string& procedure,
                                      const std::string& control, const std::string& group) {
  const auto rows = db.run(answers::ControlOf, {procedure, control, group});
  if (rows.empty()) return std::nullopt;
  return checkedAnswer(db, rows.front().at(0), longestControlAnswer);
}

std::vector<std::string> askGroups(SqlConnection& db) {
  // The set sorts by bytes here, whatever collation the database uses, and drops duplicates.
  std::set<std::string> sorted;
  for (const auto& row : db.run(answers::AllGroups, {})) sorted.insert(row.at(0));
  return {sorted.begin(), sorted.end()};
}

// A row the questions cannot use fails the whole snapshot, as asking it alone would.
RightsSnapshot askSnapshot(SqlConnection& db, const std::string& user, const std::string& procedure) {
  RightsSnapshot snapshot{user, procedure, {}, {}, {}};
  for (const SqlRow& row : db.run(answers::SnapshotOf, {user, procedure})) {
    const std::string& kind = row.at(0);
    if (kind == "key") {
      // The four bytes start at column 3, after kind, name and group: {"key", "K", "", "1", "0",
      // "1", "0"} puts 1, 0, 1, 0 under keys["K"].
      snapshot.keys[row.at(1)] = keyRightsOfRow(db, row, 3);
    } else if (kind == "options") {
      snapshot.options = checkedAnswer(db, row.at(3), longestOptionsAnswer);
    } else {
      // Any kind other than "key" and "options" lands here, so a new kind in the statement needs
      // its own branch.
      snapshot.controls[{row.at(1), row.at(2)}] = checkedAnswer(db, row.at(3), longestControlAnswer);
    }
  }
  return snapshot;
}

RightsTable readTable(SqlConnection& db) {
  RightsTable table;
  for (const auto& row : db.run(answers::AllKeyRights, {}))
    table.users[row.at(0)][row.at(1)] = keyRightsOfRow(db, row, 2);
  for (const auto& row : db.run(answers::AllOptions, {}))
    table.optionSwitches[row.at(0)] = checkedAnswer(db, row.at(1), longestOptionsAnswer);
  for (const auto& row : db.run(answers::AllControls, {}))
    table.controls[{row.at(0), row.at(1), row.at(2)}] = checkedAnswer(db, row.at(3), longestControlAnswer);
  // Groups have a statement of their own, so those that no control names yet are included too.
  for (const auto& row : db.run(answers::AllGroups, {})) table.groups.insert(row.at(0));
  return table;
}

namespace {

std::int64_t idOf(const SqlConnection& db, const std::string& text) {
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole text must be a number: "12x" stops before the x, while an empty or too large text
  // sets ec.
  if (ec != std::errc{} || end != text.data() + text.size())
    throw RightsStoreError(db.name() + " is malformed: audit id '" + text + "'");
  return id;
}

}  // namespace

// who as the rights compare users: a server's role keeps its letter case.
std::vector<AuditRecord> readHistory(SqlConnection& db, std::size_t statement, const AuditFilter& filter,
                                     const std::string& noSince) {
  std::vector<AuditRecord> records;
  // An absent user becomes "", which the statement takes as every user. The store supplies noSince
  // as a lower bound its own time column accepts.
  for (const SqlRow& row : db.run(statement, {filter.user.value_or(""), filter.since.value_or(noSince)})) {
    const auto action = auditActionNamed(row.at(5));
    // An unknown action fails the whole history, so a record is not silently left out of it.
    if (!action) throw RightsStoreError(db.name() + " is malformed: audit action '" + row.at(5) + "'");
    AuditRecord& r = records.emplace_back();
    r.id = idOf(db, row.at(0));
    r.when = row.at(1);
    r.caller.user = folded(row.at(2));
    r.caller.machine = row.at(3);
    r.caller.program = row.at(4);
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

// first is the column of the id, with who and when in the two after it.
LastChange lastChangeOf(const SqlConnection& db, const SqlRow& row, std::size_t first) {
  return {idOf(db, row.at(first)), folded(row.at(first + 1)), row.at(first + 2)};
}

// mutex_ is not recursive. A derived store that already holds it must call askKeyRights and the
// other free functions, because calling these methods would lock twice.
std::optional<KeyRights> SqlAnsweringStore::keyRights(const std::string& user, const std::string& key) {
  std::lock_guard lock(mutex_);
  return askKeyRights(*db_, user, key);
}

std::optional<std::string> SqlAnsweringStore::optionsAnswer(const std::string& procedure) {
  std::lock_guard lock(mutex_);
  return askOptions(*db_, procedure);
}

std::optional<std::string> SqlAnsweringStore::controlAnswer(const std::string& procedure,
                                                            const std::string& control,
                                                            const std::string& group) {
  std::lock_guard lock(mutex_);
  return askControl(*db_, procedure, control, group);
}

std::vector<std::string> SqlAnsweringStore::groups() {
  std::lock_guard lock(mutex_);
  return askGroups(*db_);
}

RightsSnapshot SqlAnsweringStore::snapshot(const std::string& user, const std::string& procedure) {
  std::lock_guard lock(mutex_);
  return askSnapshot(*db_, user, procedure);
}

RightsTable SqlAnsweringStore::table() {
  std::lock_guard lock(mutex_);
  return readTable(*db_);
}

}  // namespace wek40
