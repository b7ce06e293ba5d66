#pragma once
// Failed sign-ons and locks in the system log (LOG_AUTHPRIV), as sshd and sudo
// write theirs; never the password.
#include <string>

#include "wek40/rights_store.hpp"

namespace wek40 {

void logSignOnFailure(const std::string& user, const Caller& caller, bool whileLocked);
void logLockout(const std::string& user, const Caller& caller, const std::string& until);

}  // namespace wek40
