#pragma once
// The sign-on, checked against the rights store before any menu opens. A text
// rights file holds no passwords: with one, nothing is checked.
#include <optional>
#include <string>

#include "host_config.hpp"
#include "wek40/rights_store.hpp"

namespace host {

// The exit code of a sign-on refused (wrong user or password, or locked).
inline constexpr int signOnRefusedExit = 3;

// Whether the configuration's rights can check a sign-on.
bool checksSignOn(const HostConfig& config);
// Checks the configuration's user and this password (the store must exist:
// after applySession). RightsStoreError when the store cannot say.
wek40::SignOnAnswer checkSignOn(const HostConfig& config, const std::string& password);
// What the user is told, in Spanish (Windows-1252), when the answer is not Accepted.
std::string refusalText(wek40::SignOnAnswer answer);
// The line on stderr for a refusal (UTF-8).
std::string refusalLine(const HostConfig& config, wek40::SignOnAnswer answer);
// Says once on stderr that a text rights file leaves the sign-on unchecked.
void noteUncheckedSignOn(const HostConfig& config);

}  // namespace host
