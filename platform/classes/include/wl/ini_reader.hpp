#pragma once
// The one reader of the suite's text settings files (INIClass files, the host's
// configuration, the rights file). Every line is taken whole or refused at its
// line; nothing is cut, continued or guessed. The format: README, "Text settings files".
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rt/export.hpp"

namespace wl {

// Bytes of one line, without its line end.
inline constexpr std::size_t iniLineLimit = 4096;
// Bytes of a whole file.
inline constexpr std::size_t iniFileLimit = 1024 * 1024;

struct IniLine {
  enum class Kind { Nothing, Section, Entry, Fault };
  Kind kind = Kind::Nothing;  // Nothing: a blank line or a comment
  std::string name;           // a section's name, an entry's name
  std::string value;          // an entry's value
  std::string fault;          // what is wrong with the line
  int number = 0;             // the line's number in its file (readIniFile)
};

// What one line (without its line end) holds. Blanks around names and values
// are not part of them.
KOVE_API IniLine parseIniLine(std::string_view text);

// A file refused: what() is "FILE:LINE: what is wrong", or "FILE: what is wrong"
// when the file as a whole is.
class KOVE_API IniError : public std::runtime_error {
 public:
  IniError(const std::string& file, int line, const std::string& reason, int systemError = 0);
  const std::string& file() const { return file_; }
  int line() const { return line_; }  // 0: the file as a whole
  const std::string& reason() const { return reason_; }
  int systemError() const { return systemError_; }  // errno of a failed open or read, else 0

 private:
  std::string file_;
  int line_;
  std::string reason_;
  int systemError_;
};

// Reads a regular file of at most iniFileLimit bytes and hands every section and
// entry line to take, in file order; throws IniError at the first line that is
// not one (what take throws passes through). A UTF-8 byte order mark opening the
// file is skipped; a line may end in CR LF.
KOVE_API void readIniFile(const std::string& path,
                          const std::function<void(const IniLine&)>& take);

// A UTF-8 text in Windows-1252; nothing when it is not UTF-8 or holds a
// character that Windows-1252 lacks, so that no two texts become one.
KOVE_API std::optional<std::string> exactlyIn1252(std::string_view utf8);

}  // namespace wl
