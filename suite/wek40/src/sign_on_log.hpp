#pragma once
// Failed sign-ons, locks and refused rights changes in the system log
// (LOG_AUTHPRIV), as sshd and sudo write theirs; never the password.
#include <string>

#include "wek40/rights_store.hpp"

namespace wek40 {

void logSignOnFailure(const std::string& user, const Caller& caller, bool whileLocked);
void logLockout(const std::string& user, const Caller& caller, const std::string& until);
// A grant or revoke (asked: "grant 1 0 1 0", "revoke") of key to user refused
// because the caller is no security administrator.
void logRefusedKeyChange(const Caller& caller, const std::string& asked, const std::string& user,
                         const std::string& key);

}  // namespace wek40
