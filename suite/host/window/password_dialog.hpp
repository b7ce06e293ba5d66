#pragma once
// The password of the signed-on user, asked for in a dialog in window mode.
#include <optional>
#include <string>

namespace host {

// Windows-1252; nullopt when the user cancels.
std::optional<std::string> askPasswordDialog(const std::string& user);

}  // namespace host
