#pragma once
// One rights store, whatever holds it. Every name passed in is already folded.
//
// A store knows its users and keeps the audit of every change. A SQLite store
// holds the users' password hashes (Argon2id, libsodium) and their failure
// counts, and checks a sign-on itself. A PostgreSQL store leaves the sign-on to
// the server: each user connects as their own login role, so a connection that
// was made is a sign-on accepted, signOn() only checks that the user is the
// connection's role, and setPassword() is refused (roles' passwords are the
// server's, set with ALTER ROLE by its administrator). Both write the audit
// record of a change in the same transaction as the change.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rights_snapshot.hpp"
#include "rights_table.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {

class RightsStore {
 public:
  virtual ~RightsStore() = default;

  // The user's rights bytes for a key; nothing when the key is not granted.
  virtual std::optional<KeyRights> keyRights(const std::string& user, const std::string& key) = 0;
  // The answer of LEERSPR, when the store holds one for the procedure.
  virtual std::optional<std::string> optionsAnswer(const std::string& procedure) = 0;
  // The answer of LEERSCC, when the store holds one.
  virtual std::optional<std::string> controlAnswer(const std::string& procedure,
                                                   const std::string& control,
                                                   const std::string& group) = 0;
  virtual std::vector<std::string> groups() = 0;
  // The user's key rights and the procedure's answers, read at once from one
  // state of the store: one request to a server.
  virtual RightsSnapshot snapshot(const std::string& user, const std::string& procedure) = 0;

  // The whole store, and replacing it whole: one transaction, with an audit
  // record for every row that changes. Users and passwords are left alone.
  virtual RightsTable table() = 0;
  // beforeCommit (when set) runs in the transaction just before it commits;
  // what it throws rolls it back. Returns the rows it changed.
  virtual std::vector<RightsChange> replace(const RightsTable& table, const Caller& caller,
                       const std::function<void()>& beforeCommit = {}) = 0;
  // Sets the answers of controls of one procedure for one group, with their
  // audit records: one transaction. readAt is the group's last change when the
  // caller read it (nothing: it had none); when the group has changed since (a
  // record of another id),
  // throws RightsChangedError and saves nothing. Returns the group's last change
  // after the save, for the next one.
  virtual std::optional<LastChange> saveControls(const std::string& procedure, const std::string& group,
                            const std::vector<ControlRight>& rights, const Caller& caller,
                            const std::optional<LastChange>& readAt) = 0;
  virtual std::optional<LastChange> lastControlChange(const std::string& procedure,
                                                      const std::string& group) = 0;

  // A key of one user granted (bytes: those; none: 0 0 0 0 for a key not held,
  // a held key's own kept) or revoked: one transaction with its audit record,
  // made only when caller.user is a security administrator (a store file: holds
  // WEK045; a server: its login role is a member of kove_security), else
  // NotSecurityAdministratorError (a store file first records the refusal in a
  // transaction of its own). Returns the row before and after ("" for
  // none); equal when nothing changed, and then nothing is written.
  virtual RightsChange grantKey(const std::string& user, const std::string& key,
                                const std::optional<KeyRights>& bytes, const Caller& caller) = 0;
  virtual RightsChange revokeKey(const std::string& user, const std::string& key, const Caller& caller) = 0;

  // Checks a sign-on at caller.at; a failure and a lock are audited (and their
  // counts kept) in the store. caller.user is the user signing on.
  virtual SignOnAnswer signOn(const std::string& user, const std::string& password,
                              const SignOnPolicy& policy, const Caller& caller) = 0;
  // The user's sign-on as it stands at (a server: RightsStoreError).
  virtual SignOnState signOnState(const std::string& user, std::chrono::system_clock::time_point at) = 0;
  // Sets (or first gives) a user's password and clears their failures, audited.
  virtual void setPassword(const std::string& user, const std::string& password,
                           const Caller& caller) = 0;
  // The audit, oldest first.
  virtual std::vector<AuditRecord> history(const AuditFilter& filter) = 0;
};

// A store in memory holding the rights of a text rights file, checked before
// every use: a file that vanishes or turns malformed refuses every right, one
// that changes is loaded again. Throws RightsFileError when the file is bad now.
std::unique_ptr<RightsStore> openTextRights(const std::string& path);

// Throws RightsStoreError.
std::unique_ptr<RightsStore> openStore(const StoreName& store, bool createFile);

// The rights as a text rights file; RightsStoreError for a name it cannot carry.
std::string rightsText(const RightsTable& table);

}  // namespace wek40
