/*
 * Makes text fit on one line: control bytes become backslash escapes, and bytes from 0x80 up pass
 * unchanged.
 */
#include "rt/printable.hpp"

#include <cstdio>

namespace rt {

void appendPrintable(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Doubled, so that a backslash followed by t in the text cannot be taken for an escaped tab.
      case '\\': out += "\\\\"; break;
      default:
        if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte == 0x7F) {
          char escaped[5];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendPrintable(out, text);
  return out;
}

}  // namespace rt
