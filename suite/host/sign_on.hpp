#pragma once
// The password of the signed-on user: never in a file. Taken from KOVE_PASSWORD, else
// asked for (a dialog in window mode, the terminal without echo in script mode).
#include <optional>
#include <string>

namespace host {

std::optional<std::string> passwordFromEnvironment();
// nullopt when the user cancels.
std::optional<std::string> askPasswordDialog(const std::string& user);
// nullopt when standard input is no terminal.
std::optional<std::string> askPasswordTerminal(const std::string& user);

}  // namespace host
