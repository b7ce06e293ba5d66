#pragma once
// The names both sides of the module's boundary agree on: the module defines
// what they mean, the host and the administration program use them. Header only,
// so the host includes it without linking the module it loads at run time.
#include <cstdint>
#include <string_view>

namespace contract {

// The menu window: the definition the module registers and the label of its windows.
inline constexpr std::string_view menuDefinitionName = "KOVE$kove001";
inline constexpr std::string_view menuWindowLabel = "P1$WINDOW";

// Notifications the menu sends to the host's first thread (NOTIFY's code, thread).
inline constexpr std::int32_t hostThread = 1;
inline constexpr std::uint32_t notifyOpened = 1;  // a menu opened; parameter 0
inline constexpr std::uint32_t notifyHidden = 2;  // a menu hid itself; parameter: the thread it started

// Events the host posts to every open menu.
inline constexpr int eventShowAgain = 99999;      // a hidden menu shows itself again
inline constexpr int eventSessionChanged = 1024;  // the session variables changed: read them again

// The option key that starts the administration program.
inline constexpr std::string_view administrationKey = "ZAPLO";

// The exit status of the suite's programs for a bad command line or configuration.
inline constexpr int exitBadUsage = 2;

}  // namespace contract
