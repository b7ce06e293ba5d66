#pragma once
// The rights store on a PostgreSQL server: schema kove, read by desktops,
// changed only through its functions, created by the owner alone.
#include <memory>
#include <string>
#include <string_view>

#include "rights_store.hpp"
#include "sql_connection.hpp"

namespace wek40 {

// Refuses a server without schema kove, or with another version than this
// program's, saying what to do. Throws RightsStoreError.
std::unique_ptr<RightsStore> makePostgresRightsStore(std::unique_ptr<SqlConnection> connection);

// Signs user on to the server store with this password: Refused when the
// server refuses the login, RightsStoreError when it cannot tell.
SignOnAnswer signOnToServer(StoreName store, std::string_view user, const std::string& password);

// Creates or migrates schema kove in one transaction, holding off any other
// program doing the same; returns the version it found (0: none).
int initServerSchema(SqlConnection& db);

}  // namespace wek40
