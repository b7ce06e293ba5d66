#pragma once
// A SQLite database as the rights store's connection: a file (rollback
// journal, busy timeout, shared safely by several programs; read-only for a
// user who cannot write it or its folder) or memory. Exported for the tests
// that put a connection of their own between the store and the file.
#include <memory>
#include <string>

#include "rt/export.hpp"
#include "sql_connection.hpp"

namespace wek40 {

// A store file; created when missing only if create is set. RightsStoreError.
KOVE_API std::unique_ptr<SqlConnection> openSqliteFile(const std::string& path, bool create);
// A database of this connection's own, in memory.
KOVE_API std::unique_ptr<SqlConnection> openSqliteMemory();
// A copy in memory of a store file as one commit left it, read under one read
// lock with the file opened read-only: nothing done to the copy (a migration)
// reaches the file. Named as the file. RightsStoreError.
KOVE_API std::unique_ptr<SqlConnection> openSqliteCopy(const std::string& path);

}  // namespace wek40
