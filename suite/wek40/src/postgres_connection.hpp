#pragma once
// A PostgreSQL database as the rights store's connection (libpq).
#include <memory>
#include <string>

#include "rt/export.hpp"
#include "sql_connection.hpp"
#include "wek40/wek40.hpp"
#include "wek40/rights_store.hpp"

namespace wek40 {

// The server refused the login: no such role, a wrong password or none given.
// Thrown by the driver's library, caught here: its type lives in this one.
class KOVE_API ServerSignOnRefused : public RightsStoreError {
 public:
  explicit ServerSignOnRefused(const std::string& what);
};

// Connects as the login's user with its password, with client encoding UTF-8.
// Refuses a conninfo that holds a secret or names another user, and a password
// longer than the sign-on's field. RightsStoreError saying what the server said.
std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo, const ServerLogin& login);

bool holdsSecret(const std::string& conninfo);

}  // namespace wek40
