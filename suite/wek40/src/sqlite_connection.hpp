#pragma once
// A SQLite database as the rights store's connection: a file (WAL, busy
// timeout, shared safely by several programs) or memory.
#include <memory>
#include <string>

#include "sql_connection.hpp"

namespace wek40 {

// A store file; created when missing only if create is set. RightsStoreError.
std::unique_ptr<SqlConnection> openSqliteFile(const std::string& path, bool create);
// A database of this connection's own, in memory.
std::unique_ptr<SqlConnection> openSqliteMemory();

}  // namespace wek40
