#pragma once
// A PostgreSQL database as the rights store's connection (libpq).
#include <memory>
#include <string>

#include "sql_connection.hpp"
#include "wek40/rights_store.hpp"

namespace wek40 {

// Connects as the login's user with its password, with client encoding UTF-8.
// Refuses a conninfo that holds a secret or names another user, and a password
// longer than the sign-on's field. RightsStoreError saying what the server said.
std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo, const ServerLogin& login);

bool holdsSecret(const std::string& conninfo);

}  // namespace wek40
