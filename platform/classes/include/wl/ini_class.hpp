#pragma once
// Settings read from an INI file (format: README, "Text settings files").
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace wl {

class KOVE_API INIClass {
 public:
  // Names the file and reads it if it exists; a missing file leaves no settings.
  // Returns false when the file exists but is malformed (LastError says where).
  bool Init(std::string_view fileName, LONG flags = 0, LONG reserved = 0);
  void Kill();
  std::string FileName() const;
  std::string Fetch(std::string_view section, std::string_view key,
                    std::string_view fallback = {}) const;
  // Stores a setting and writes the named file back whole (names in lower case,
  // comments not kept); a file that could not be read is left untouched. A
  // setting that would not read back exactly as given is refused, and LastError
  // says why.
  void Update(std::string_view section, std::string_view key, std::string_view value);
  std::string LastError() const;

 private:
  mutable std::mutex mutex_;
  std::string file_;
  std::string error_;
  bool writable_ = true;                       // false once the named file could not be read
  std::map<std::string, std::string> values_;  // "section\nkey" (keys folded to lower case)
};

}  // namespace wl
