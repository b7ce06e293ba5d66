#pragma once
// The session variables a script may print, by their names ("WEK:PROCESO").
#include <optional>
#include <string>
#include <string_view>

namespace host {

bool isSessionVariable(std::string_view name);
// The value as text (a text without its trailing blanks, a byte as a number);
// nothing for a name that is not one. GLO:PASSWORD is not among them.
std::optional<std::string> sessionVariable(std::string_view name);

}  // namespace host
