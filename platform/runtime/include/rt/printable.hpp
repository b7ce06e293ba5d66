#pragma once
// Text from outside (a row, a name, a path, a store's answer) as it may reach a
// terminal or a log line: no control character left raw.
#include <string>
#include <string_view>

#include "rt/export.hpp"

namespace rt {

// A tab is written \t, a line break \n, a carriage return \r, a backslash \\ and
// any other control character (below 0x20, and DEL) \xHH; other bytes stay, so
// UTF-8 text reads as it was. The journal writes its fields so.
KOVE_API std::string printable(std::string_view text);
// The same, appended to out.
KOVE_API void appendPrintable(std::string& out, std::string_view text);

}  // namespace rt
