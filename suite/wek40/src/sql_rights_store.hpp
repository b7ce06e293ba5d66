#pragma once
// The rights store on a SQL database: the schema, its versions and the
// statements, the same for SQLite and PostgreSQL.
#include <memory>

#include "rights_store.hpp"
#include "sql_connection.hpp"

namespace wek40 {

// The schema version this library writes and reads.
inline constexpr int rightsSchemaVersion = 4;

// Creates the schema on an empty database and migrates an older one; refuses a
// version that is negative or newer, and a schema holding objects of others.
// Throws RightsStoreError.
KOVE_API std::unique_ptr<RightsStore> makeSqlRightsStore(std::unique_ptr<SqlConnection> connection);

}  // namespace wek40
