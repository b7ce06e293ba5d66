#pragma once
// Where the rights come from: a store file (SQLite), a store on a PostgreSQL
// server, or a text rights file loaded into a store in memory (README, "The
// rights store").
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/export.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {

enum class StoreKind {
  File,    // a SQLite store file
  Server,  // a PostgreSQL connection string (libpq conninfo), without a password
};

// Who a server store signs on as. The server authenticates: the login role is
// the signed-on user, and the password goes to libpq as a parameter of its own.
struct ServerLogin {
  // Windows-1252. Empty: the role libpq takes from the conninfo, PGUSER or the
  // system user, as the database's owner does for --init-server.
  std::string user;
  // Windows-1252. Empty: none given, so libpq looks in ~/.pgpass (or the server
  // asks for none, as with peer authentication).
  std::string password;
};

struct StoreName {
  StoreName(StoreKind kind = StoreKind::File, std::string name = {}, ServerLogin login = {})
      : kind(kind), name(std::move(name)), login(std::move(login)) {}

  StoreKind kind;
  std::string name;   // the file, or the conninfo
  ServerLogin login;  // a server's only
};

// Who makes a change or signs on, and when, for the audit and the lockout.
struct Caller {
  std::string user;     // the signed-on user (a command: the system account running it)
  std::string machine;  // the host name
  std::string program;  // "kove-host", "kove-host --load-rights"...
  std::chrono::system_clock::time_point at{};
};

// Whether two names are one user, as the rights compare them (no letter case,
// no trailing blanks).
KOVE_API bool sameUser(std::string_view a, std::string_view b);

// A caller now, on this machine, in this program.
KOVE_API Caller callerNow(const std::string& user, const std::string& program);
// The name of the system account running this process ("" when it has none).
KOVE_API std::string systemAccount();

// What the audit records.
enum class AuditAction {
  SaveControls,  // a control's answer saved through the security definition
  LoadRights,    // a row changed by replacing the whole store
  SetPassword,   // a user's password set (before/after: "set" or "", never the hash)
  SignOnFailed,  // a wrong password, an unknown user, or a try while locked
  Locked,        // a user locked out after too many failures
  GrantKey,      // a key granted to a user, or its bytes changed, by a security administrator
  RevokeKey,     // a key taken from a user by a security administrator
  Refused,       // a grant or revoke asked by one who is no security administrator
                 // (after: what was asked, "grant 1 0 1 0", "grant", "revoke")
};
// "save", "load", "password", "failure", "lock", "grant", "revoke", "refused":
// as the store and the history show it.
KOVE_API const char* auditActionName(AuditAction action);

// One record of the audit, oldest first. Which subject fields are filled
// depends on the action: procedure, control and group for a control's answer;
// user and key for a key's rights bytes; user alone for a password, failure or
// lock. before and after are the answer or the four bytes ("1 1 1 0"), "" for
// none; never a password or hash.
struct AuditRecord {
  std::int64_t id = 0;  // increasing with every record
  std::string when;     // UTC, "2026-12-29 17:20:05"
  Caller caller;        // at is left unset: when says it
  AuditAction action = AuditAction::SaveControls;
  std::string procedure, control, group;
  std::string user, key;
  std::string before, after;
};

struct AuditFilter {
  std::optional<std::string> user{};   // records made by or about this user
  std::optional<std::string> since{};  // "YYYY-MM-DD" (UTC): records of that day and after
};

// The latest change of a group's answers for one procedure (save or load).
struct LastChange {
  std::int64_t id = 0;  // the audit record's
  std::string who;
  std::string when;  // UTC, as in AuditRecord
  bool operator==(const LastChange&) const = default;
};

// A save refused because someone changed the group since the window read it:
// nothing was saved.
class KOVE_API RightsChangedError : public RightsStoreError {
 public:
  explicit RightsChangedError(LastChange change);
  const LastChange& change() const { return change_; }

 private:
  LastChange change_;
};

enum class SignOnAnswer {
  Accepted,
  Refused,  // unknown user, no password set, or a wrong password
  Locked,   // too many failures lately: refused whatever the password
};

// Lockout as pam_faillock does it: deny failures within interval lock the user
// for unlock (counted per user, held in the store, so every desktop sees them).
struct SignOnPolicy {
  unsigned deny = 5;
  std::chrono::seconds interval = std::chrono::minutes(15);
  std::chrono::seconds unlock = std::chrono::minutes(15);
};

// One row that a load changes. Names are folded and in Windows-1252; before and
// after are the answer or the four bytes ("1 1 1 0"), "" for none ("offered"
// for a group offered).
struct RightsChange {
  enum class Kind { KeyRights, Options, Control, Group };
  Kind kind = Kind::KeyRights;
  std::string procedure, control, group;  // an option's or a control's; a group's
  std::string user, key;                  // a key's
  std::string before, after;
};

// A command's sign-on refused: a wrong user or password, or a user locked out
// (a store file), or a login the server refused. Nothing was changed.
class KOVE_API SignOnRefusedError : public RightsStoreError {
 public:
  SignOnRefusedError(SignOnAnswer answer, const std::string& what) : RightsStoreError(what), answer_(answer) {}
  SignOnAnswer answer() const { return answer_; }

 private:
  SignOnAnswer answer_;
};

// A change refused because the signed-on user is no security administrator: on
// a store file one who does not hold the key WEK045, on a server a role that is
// not a member of kove_security. Nothing was changed.
class KOVE_API NotSecurityAdministratorError : public RightsStoreError {
 public:
  using RightsStoreError::RightsStoreError;
};

// One key of one user, as a command line names them (UTF-8), with no bytes or
// the four (A_ADI A_MOD A_BOR A_VERONLY, each 0 to 255). The words are checked
// as a rights file checks a [user] section and a rights line.
struct KeyGrant {
  std::string user;
  std::string key;
  std::vector<std::string> bytes;
};

// Who asks for a grant or a revoke: caller.user (Windows-1252) signs on with
// this password. On a store file the password is checked as at sign-on (a
// failure counted, a lock kept) and the user must hold WEK045; on a server the
// user is the login role (empty: the role libpq takes, as the owner's commands
// do; an empty password: ~/.pgpass) and must be a member of kove_security.
struct Administrator {
  Caller caller;
  std::string password;
  SignOnPolicy policy;
};

// The words of a grant (revoking: of a revoke, which takes no bytes) checked
// as grantKey and revokeKey check them, before anyone signs on; RightsError.
KOVE_API void checkKeyGrant(const KeyGrant& grant, bool revoking);

// Grants the key, in one transaction with its audit record: a key not held gets
// the bytes given (none: 0 0 0 0); a key held gets the bytes given, or keeps
// its own when none are given. Returns the row before and after ("" for none);
// when they are equal nothing was written. RightsError for words a rights file
// would refuse; SignOnRefusedError, NotSecurityAdministratorError; RightsStoreError.
KOVE_API RightsChange grantKey(const StoreName& store, const Administrator& admin, const KeyGrant& grant);
// Takes the key from the user (grant.bytes must be empty), in one transaction
// with its audit record; after is "" and, when the user did not hold the key,
// before is "" too and nothing was written. Throws as grantKey does.
KOVE_API RightsChange revokeKey(const StoreName& store, const Administrator& admin, const KeyGrant& grant);

// Opens a store (a store file must exist) and makes it the rights in force,
// replacing any loaded before; throws RightsStoreError, and then every right is
// refused.
KOVE_API void loadRightsStore(const StoreName& store);

// Replaces the rights of a store with those of a text rights file, in one
// transaction; a store file is created when missing. Throws RightsFileError for
// the text, RightsStoreError for the store. beforeCommit, when given, runs inside
// the transaction just before it commits: what it throws rolls it back and
// reaches the caller. Returns the rows it changed, as audited.
KOVE_API std::vector<RightsChange> copyTextIntoStore(const std::string& textFile, const StoreName& store,
                                                     const std::function<void()>& beforeCommit = {});
// The rows copyTextIntoStore would change now, changing nothing: a store file
// that does not exist counts as empty and is not made, and an older one is read
// as its migration would leave it, which is made on a copy in memory.
KOVE_API std::vector<RightsChange> textIntoStoreChanges(const std::string& textFile,
                                                        const StoreName& store);

// Makes the store file from a text rights file unless it exists already, every
// user of the text with this password (none when empty: a demo store has one).
// The store is built under a name of its own and linked into place, so hosts
// that start together never open half a store and none overwrites another's.
KOVE_API void createStoreFileFrom(const std::string& textFile, const std::string& storeFile,
                                  const std::string& password = "");

// Checks a sign-on against a store (RightsStoreError when it cannot be read or
// the failure cannot be recorded).
KOVE_API SignOnAnswer signOnToStore(const StoreName& store, std::string_view user,
                                    const std::string& password, const SignOnPolicy& policy,
                                    const Caller& caller);
// Sets a user's password in a store file; a server's store refuses it.
KOVE_API void setStorePassword(const StoreName& store, std::string_view user,
                               const std::string& password, const Caller& caller);

// Whether a user of a store file can sign on now, as the sign-on reads it: a
// user with no password set is refused whatever is typed, a locked one until
// lockedUntil. Never the hash.
struct SignOnState {
  bool passwordSet = false;
  std::string lockedUntil;  // UTC, "2026-12-29 17:35:00"; "" when not locked now
};
// A server's store refuses it (its sign-on is the server's): RightsStoreError.
KOVE_API SignOnState storeSignOnState(const StoreName& store, std::string_view user);
// The audit of a store, oldest first.
KOVE_API std::vector<AuditRecord> rightsHistory(const StoreName& store, const AuditFilter& filter);

// The security definition's save: caller is who saves, readAt the group's last
// change when the window read it. RightsChangedError when the group changed
// since: nothing is saved. Returns the group's last change after the save.
KOVE_API std::optional<LastChange> saveControlRights(std::string_view procedure,
                                                     std::string_view group,
                                                     const std::vector<ControlRight>& rights,
                                                     const Caller& caller,
                                                     const std::optional<LastChange>& readAt);
// The group's last change in the store in force (RightsStoreError when none is).
KOVE_API std::optional<LastChange> lastControlChange(std::string_view procedure,
                                                     std::string_view group);

// The rights of a store as a text rights file that loads back to the same store;
// RightsStoreError when the store cannot be read or holds a name the text format
// cannot carry.
KOVE_API std::string storeAsText(const StoreName& store);

// A store's rights row by row, each list in order of its names (folded,
// Windows-1252), for reports. line: of a text rights file, the line that gives
// the row (0 for a store's).
struct StoreRights {
  struct Key {
    std::string user, key;
    BYTE add = 0, change = 0, remove = 0, viewOnly = 0;  // A_ADI A_MOD A_BOR A_VERONLY
    int line = 0;
  };
  struct Control {
    std::string group, procedure, control;
    std::string answer;   // LEERSCC's
    std::string meaning;  // the security definition's text for it: "Oculto"...
    int line = 0;
  };
  struct Switch {
    std::string procedure;
    std::string answer;  // LEERSPR's
    int line = 0;
  };
  std::vector<Key> keys;          // by user, then key
  std::vector<Control> controls;  // by group, then procedure, then control
  std::vector<std::string> groups;  // every group offered, also one no control names
  std::vector<Switch> switches;   // by procedure
};
KOVE_API StoreRights storeRights(const StoreName& store);
// The same of a text rights file, each row with its line (RightsFileError).
KOVE_API StoreRights rightsFileRights(const std::string& textFile);

// Copies a store file to copy while hosts use it, as one state of the store;
// copy must not exist (it is made readable by its owner only). RightsStoreError
// for a server's store, which pg_dump copies, for a file that is not a store,
// and for a copy that exists or cannot be made (nothing is left of it then).
KOVE_API void backupStoreFile(const StoreName& store, const std::string& copy);

// Creates or migrates the rights store on a server in one transaction: schema
// kove, its tables, the group roles kove_desktop and kove_security, and the
// functions through which every change is made. Run by the database's owner
// (the login of store, or libpq's default role); desktops never change the
// schema. Returns the version it found (0: none) and the version now.
struct ServerSchemaChange {
  int found = 0;
  int now = 0;
};
KOVE_API ServerSchemaChange initServerStore(const StoreName& store);

// Whether a conninfo (keywords or URI) carries a secret (password or sslpassword),
// which must come from the sign-on or ~/.pgpass instead; a conninfo that cannot
// be parsed counts as carrying one.
KOVE_API bool conninfoHoldsPassword(const std::string& conninfo);

// How many requests this process has sent to rights servers so far, each a round
// trip (making a connection counts as one). Loads the server's driver; throws
// RightsStoreError when it cannot.
KOVE_API std::uint64_t serverRequestsSent();

// What is wrong with the rights in force right now ("" when nothing is): set
// when a question found the store or file gone or malformed, cleared when one is
// answered again. Each new problem is also written once to stderr.
KOVE_API std::string rightsProblem();

}  // namespace wek40
