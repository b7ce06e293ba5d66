#pragma once
// The questions every SQL store answers alike, by the statements it prepared
// first, in this order; each store writes them for its own tables.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rights_store.hpp"
#include "rights_table.hpp"
#include "sql_connection.hpp"

namespace wek40 {

namespace answers {
enum Statement : std::size_t {
  KeyRightsOf,   // $1 user, $2 key -> a_adi, a_mod, a_bor, a_veronly
  OptionsOf,     // $1 procedure -> answer
  ControlOf,     // $1 procedure, $2 control, $3 group -> answer
  AllGroups,     // -> group
  AllKeyRights,  // -> user, key, a_adi, a_mod, a_bor, a_veronly
  AllOptions,    // -> procedure, answer
  AllControls,   // -> procedure, control, group, answer
  // $1 user, $2 procedure -> one row per answer: kind ("key", "options" or
  // "control"), name (key or control), group, then the answer or the four bytes
  SnapshotOf,
  count
};
}  // namespace answers

// Each refuses a row the questions cannot use (RightsStoreError), never grants it.
std::optional<KeyRights> askKeyRights(SqlConnection& db, const std::string& user, const std::string& key);
std::optional<std::string> askOptions(SqlConnection& db, const std::string& procedure);
std::optional<std::string> askControl(SqlConnection& db, const std::string& procedure,
                                      const std::string& control, const std::string& group);
// Sorted.
std::vector<std::string> askGroups(SqlConnection& db);
RightsSnapshot askSnapshot(SqlConnection& db, const std::string& user, const std::string& procedure);
RightsTable readTable(SqlConnection& db);

// The audit records the filter picks, by a statement taking $1 the user ("" for
// every user) and $2 the earliest time (noSince when the filter sets none), that
// selects, as every SQL store does: id, when (UTC text), who, machine, program,
// action, procedure, control, group, user, key, before, after.
std::vector<AuditRecord> readHistory(SqlConnection& db, std::size_t statement, const AuditFilter& filter,
                                     const std::string& noSince);
// A group's last change from the columns id, who, when starting at first.
LastChange lastChangeOf(const SqlConnection& db, const SqlRow& row, std::size_t first);

// A store on one SQL connection, used by one thread at a time: the questions
// answered; the changes are each store's own, under mutex_.
class SqlAnsweringStore : public RightsStore {
 public:
  std::optional<KeyRights> keyRights(const std::string& user, const std::string& key) final;
  std::optional<std::string> optionsAnswer(const std::string& procedure) final;
  std::optional<std::string> controlAnswer(const std::string& procedure, const std::string& control,
                                           const std::string& group) final;
  std::vector<std::string> groups() final;
  RightsSnapshot snapshot(const std::string& user, const std::string& procedure) final;
  RightsTable table() final;

 protected:
  explicit SqlAnsweringStore(std::unique_ptr<SqlConnection> db) : db_(std::move(db)) {}

  std::mutex mutex_;
  const std::unique_ptr<SqlConnection> db_;
};

}  // namespace wek40
