#pragma once
// The sign-on, checked against the rights store before any menu opens. A text
// rights file holds no passwords: with one, nothing is checked.
#include <optional>
#include <string>

#include "host_config.hpp"
#include "wek40/rights_store.hpp"

namespace host {

// Checks the configuration's user and this password (after applySession, which
// makes a seeded store): nothing when the sign-on holds or is not checked, and
// then a server's rights are in force; else the refusal, said in a line on
// stderr. RightsStoreError when the store cannot say.
std::optional<wek40::SignOnAnswer> refusedSignOn(const HostConfig& config, const std::string& password);
// What the user is told, in Spanish (Windows-1252), of a refusal.
std::string refusalText(wek40::SignOnAnswer answer);
// Says once on stderr that a text rights file leaves the sign-on unchecked.
void noteUncheckedSignOn(const HostConfig& config);

}  // namespace host
