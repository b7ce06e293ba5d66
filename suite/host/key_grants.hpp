#pragma once
// --grant and --revoke: one key of one user, changed by a security administrator.
#include <optional>
#include <string>

#include "command_line.hpp"
#include "signal_watch.hpp"
#include "wek40/rights_store.hpp"

namespace host {

// Who asks: the configuration's user, else the system account (on a server, the
// role libpq takes: PGUSER or the system account).
struct GrantingUser {
  std::string user;                     // Windows-1252; "" for libpq's role
  std::optional<std::string> password;  // KOVE_PASSWORD's, when given
  wek40::SignOnPolicy policy;           // the configuration's lockout
};

// Checks the key against the menu's (as the module has them) unless --any-key,
// signs the administrator on (a store file asks the password at the terminal
// when none was given), makes the change and prints it as a load prints a row. The exit
// code: 1 for a revoke of a key not held, 3 for a sign-on refused or a user who
// is no security administrator. Throws what the store and the words refuse.
int changeKey(const Options& options, const wek40::StoreName& store, GrantingUser admin, CommandEnd& end,
              int signalFd);

}  // namespace host
