// Who changes rights, and the names of what they do.
#include "audit.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "rights_difference.hpp"

namespace wek40 {
namespace {

// Both lookups below read this table, so a name written can be read back. An action without a row
// here is named "?".
constexpr std::array<std::pair<AuditAction, const char*>, 8> actionNames{{
    {AuditAction::SaveControls, "save"},
    {AuditAction::LoadRights, "load"},
    {AuditAction::SetPassword, "password"},
    {AuditAction::SignOnFailed, "failure"},
    {AuditAction::Locked, "lock"},
    {AuditAction::GrantKey, "grant"},
    {AuditAction::RevokeKey, "revoke"},
    {AuditAction::Refused, "refused"},
}};

// Empty on failure. A name cut short may come without its terminator, so the last byte is kept out
// of the call and stays zero.
std::string hostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace

const char* auditActionName(AuditAction action) {
  for (const auto& [a, name] : actionNames)
    if (a == action) return name;
  return "?";
}

std::optional<AuditAction> auditActionNamed(std::string_view name) {
  for (const auto& [a, n] : actionNames)
    if (n == name) return a;
  return std::nullopt;
}

// When revoking, any bytes given are ignored.
std::string keyChangeAsked(bool revoking, const std::optional<KeyRights>& bytes) {
  if (revoking) return "revoke";
  return bytes ? "grant " + bytesText(*bytes) : "grant";
}

Caller callerNow(const std::string& user, const std::string& program) {
  return {user, hostName(), program, std::chrono::system_clock::now()};
}

// The account of the effective user id, or empty when it has no entry or the entry does not fit
// the buffer. The name points into buffer, so it is copied out on return.
std::string systemAccount() {
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
  return found->pw_name;
}

// The base is built before change_, so the message reads change before it is moved from.
RightsChangedError::RightsChangedError(LastChange change)
    : RightsStoreError(change.who + " changed these rights at " + change.when + " UTC"),
      change_(std::move(change)) {}

}  // namespace wek40
