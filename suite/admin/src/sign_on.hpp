#pragma once
// The sign-on argument of the administration program:
// "user,password,paso,group,company".
#include <optional>
#include <string>
#include <string_view>

namespace zaplo {

struct SignOn {
  std::string_view user;
  std::string_view paso;  // one character
  std::string_view group;
  std::string_view company;  // the rest, commas included
};

// Splits the argument; an error text when it is malformed. The password is
// skipped: the program never keeps it.
std::optional<SignOn> parseSignOn(std::string_view argument, std::string& error);

// The sign-on as logged, without the password. Inside a value a backslash is
// written \\, and a control character, blank or '=' \xHH, so no field can forge
// another field or a line of the log.
std::string signOnLine(const SignOn& signOn);

}  // namespace zaplo
