#pragma once
// Where the rights come from: a store file (SQLite), a store on a PostgreSQL
// server, or a text rights file loaded into a store in memory (README, "The
// rights store").
#include <string>
#include <utility>

#include "rt/export.hpp"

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

// Opens a store (a store file must exist) and makes it the rights in force,
// replacing any loaded before; throws RightsStoreError, and then every right is
// refused.
KOVE_API void loadRightsStore(const StoreName& store);

// Replaces the rights of a store with those of a text rights file, in one
// transaction; a store file is created when missing. Throws RightsFileError for
// the text, RightsStoreError for the store.
KOVE_API void copyTextIntoStore(const std::string& textFile, const StoreName& store);

// Makes the store file from a text rights file unless it exists already. The
// store is built under a name of its own and linked into place, so hosts that
// start together never open half a store and none overwrites another's.
KOVE_API void createStoreFileFrom(const std::string& textFile, const std::string& storeFile);

// The rights of a store as a text rights file that loads back to the same store;
// RightsStoreError when the store cannot be read or holds a name the text format
// cannot carry.
KOVE_API std::string storeAsText(const StoreName& store);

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

// What is wrong with the rights in force right now ("" when nothing is): set
// when a question found the store or file gone or malformed, cleared when one is
// answered again. Each new problem is also written once to stderr.
KOVE_API std::string rightsProblem();

}  // namespace wek40
