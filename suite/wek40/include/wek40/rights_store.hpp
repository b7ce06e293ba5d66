#pragma once
// Where the rights come from: a store file (SQLite), a store on a PostgreSQL
// server, or a text rights file loaded into a store in memory (README, "The
// rights store").
#include <functional>
#include <string>

#include "rt/export.hpp"

namespace wek40 {

enum class StoreKind {
  File,    // a SQLite store file
  Server,  // a PostgreSQL connection string (libpq conninfo), without a password
};

struct StoreName {
  StoreKind kind = StoreKind::File;
  std::string name;  // the file, or the conninfo
};

// Opens a store (a store file must exist) and makes it the rights in force,
// replacing any loaded before; throws RightsStoreError, and then every right is
// refused.
KOVE_API void loadRightsStore(const StoreName& store);

// Replaces the rights of a store with those of a text rights file, in one
// transaction; a store file is created when missing. Throws RightsFileError for
// the text, RightsStoreError for the store. beforeCommit, when given, runs inside
// the transaction just before it commits: what it throws rolls it back and
// reaches the caller.
KOVE_API void copyTextIntoStore(const std::string& textFile, const StoreName& store,
                                const std::function<void()>& beforeCommit = {});

// Makes the store file from a text rights file unless it exists already. The
// store is built under a name of its own and linked into place, so hosts that
// start together never open half a store and none overwrites another's.
KOVE_API void createStoreFileFrom(const std::string& textFile, const std::string& storeFile);

// The rights of a store as a text rights file that loads back to the same store;
// RightsStoreError when the store cannot be read or holds a name the text format
// cannot carry.
KOVE_API std::string storeAsText(const StoreName& store);

// Whether a conninfo (keywords or URI) carries a password, which must come from
// PGPASSWORD or ~/.pgpass instead; a conninfo that cannot be parsed counts as
// carrying one.
KOVE_API bool conninfoHoldsPassword(const std::string& conninfo);

// What is wrong with the rights in force right now ("" when nothing is): set
// when a question found the store or file gone or malformed, cleared when one is
// answered again. Each new problem is also written once to stderr.
KOVE_API std::string rightsProblem();

}  // namespace wek40
