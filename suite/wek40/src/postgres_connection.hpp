#pragma once
// A PostgreSQL database as the rights store's connection (libpq).
#include <memory>
#include <string>

#include "sql_connection.hpp"

namespace wek40 {

// Connects; the password comes from PGPASSWORD or ~/.pgpass, never from the
// conninfo (refused). RightsStoreError.
std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo);

bool holdsPassword(const std::string& conninfo);

}  // namespace wek40
