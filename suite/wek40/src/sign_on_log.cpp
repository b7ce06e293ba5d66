/*
 * Writes failed sign-ons, lockouts and refused key changes to the system log, passing names as
 * arguments of a fixed format after printable has replaced their control characters.
 */
#include "sign_on_log.hpp"

#include <syslog.h>

namespace wek40 {
namespace {

// A name as text the log cannot take for a line of its own or a format.
std::string printable(const std::string& text) {
  std::string out;
  // The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 names, pass unchanged;
  // as negative chars they would fall below 0x20. "a\nb" becomes "a?b".
  for (const unsigned char c : text) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  return out;
}

}  // namespace

void logSignOnFailure(const std::string& user, const Caller& caller, bool whileLocked) {
  // Adds ": locked" only when the user was already locked before this attempt.
  syslog(LOG_AUTHPRIV | LOG_NOTICE, "kove: sign-on failed for %s on %s (%s)%s",
         printable(user).c_str(), printable(caller.machine).c_str(), printable(caller.program).c_str(),
         whileLocked ? ": locked" : "");
}

void logLockout(const std::string& user, const Caller& caller, const std::string& until) {
  syslog(LOG_AUTHPRIV | LOG_WARNING, "kove: %s locked out until %s UTC after failed sign-ons on %s",
         printable(user).c_str(), until.c_str(), printable(caller.machine).c_str());
}

void logRefusedKeyChange(const Caller& caller, const std::string& asked, const std::string& user,
                         const std::string& key) {
  syslog(LOG_AUTHPRIV | LOG_WARNING, "kove: %s of %s to %s refused for %s on %s (%s): not a security administrator",
         asked.c_str(), printable(key).c_str(), printable(user).c_str(), printable(caller.user).c_str(),
         printable(caller.machine).c_str(), printable(caller.program).c_str());
}

}  // namespace wek40
