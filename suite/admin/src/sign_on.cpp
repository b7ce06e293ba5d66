/*
 * Splits a comma-separated sign-on into views, dropping the second field, and writes the rest as
 * one log line. The views point into the caller's argument, so that text must outlive the SignOn
 * and its logging.
 */
#include "sign_on.hpp"

#include <array>
#include <cstdio>

namespace zaplo {

std::optional<SignOn> parseSignOn(std::string_view argument, std::string& error) {
  std::array<std::string_view, 4> leading;
  for (std::string_view& field : leading) {
    const std::size_t comma = argument.find(',');
    if (comma == std::string_view::npos) {
      error = "the sign-on needs five fields: user,password,paso,group,company";
      return std::nullopt;
    }
    field = argument.substr(0, comma);
    argument.remove_prefix(comma + 1);
  }
  if (leading[2].size() != 1) {
    error = "paso must be one character";
    return std::nullopt;
  }
  // What follows the fourth comma stays whole: "ana,x,1,G,Foo, S.A." gives the company "Foo,
  // S.A.". Leading field 1, the password, is left behind here.
  return SignOn{leading[0], leading[2], leading[3], argument};
}

namespace {

// A blank separates the fields and '=' their names from their values, so inside a
// value both are escaped, like the control characters.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte <= 0x20 || byte == 0x7F || c == '=') {
      // Backslash, x, two hex digits and the terminating null fill the five bytes: a blank becomes
      // \x20.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string signOnLine(const SignOn& signOn) {
  std::string line = "ZaPLO sign-on user=";
  appendEscaped(line, signOn.user);
  line += " paso=";
  appendEscaped(line, signOn.paso);
  line += " group=";
  appendEscaped(line, signOn.group);
  line += " company=";
  appendEscaped(line, signOn.company);
  return line;
}

}  // namespace zaplo
