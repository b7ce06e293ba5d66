#include "wl/ini_class.hpp"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace wl {

namespace {

// Section and key names are found regardless of letter case, as INI readers do.
std::string fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string slot(std::string_view section, std::string_view key) {
  return fold(section) + '\n' + fold(key);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct ParseTarget {
  std::map<std::string, std::string>* values;
};

// A setting with no name ("= value") is an error of the file.
int takeSetting(void* user, const char* section, const char* name, const char* value) {
  if (name == nullptr || *name == '\0') return 0;
  auto* target = static_cast<ParseTarget*>(user);
  (*target->values)[slot(section, name)] = value != nullptr ? value : "";
  return 1;
}

// The parser gives only the line of its first complaint; this says what is wrong there.
std::string describeLine(const std::string& fileName, int lineNumber) {
  std::ifstream in(fileName);
  std::string text;
  for (int n = 0; n < lineNumber && std::getline(in, text); ++n) {
  }
  const auto first = text.find_first_not_of(" \t\r");
  const std::string_view line =
      first == std::string::npos ? std::string_view{} : std::string_view(text).substr(first);
  if (!line.empty() && line.front() == '[') return "section name without closing ']'";
  const auto separator = line.find_first_of("=:");
  if (separator == std::string_view::npos) return "setting without '=' or ':'";
  if (separator == 0) return "setting without a name";
  return "unreadable setting";
}

// What the parser reads from: the file, the lines handed over so far, and the
// first line too long for the parser's buffer (0: none).
struct Source {
  std::FILE* file;
  int lines = 0;
  int tooLong = 0;
};

// The longest line, without its line break, that the parser takes whole.
constexpr int longestLine = INI_MAX_LINE - 1;

// Hands the parser one line at a time without its leading blanks: the settings
// files of the suite indent freely, and the parser would take an indented line for
// the continuation of the setting above it. A line too long for the parser is
// noted and its rest skipped, so the lines after it keep their numbers.
char* readLine(char* buffer, int size, void* stream) {
  auto* source = static_cast<Source*>(stream);
  char* line = std::fgets(buffer, size, source->file);
  if (line == nullptr) return nullptr;
  ++source->lines;
  if (std::strchr(line, '\n') == nullptr) {
    // The buffer is full: the line fits only when its break or the file's end follows.
    int c = std::fgetc(source->file);
    if (c != EOF && c != '\n') {
      if (source->tooLong == 0) source->tooLong = source->lines;
      while (c != EOF && c != '\n') c = std::fgetc(source->file);
    }
  }
  const std::size_t blanks = std::strspn(line, " \t");
  if (blanks > 0) std::memmove(line, line + blanks, std::strlen(line + blanks) + 1);
  return line;
}

// Why a setting cannot be written to the file without changing its structure or
// being cut when read back; empty when it can.
std::string unfitForFile(std::string_view section, std::string_view key, std::string_view value) {
  const auto breaksLine = [](std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
  };
  if (key.empty()) return "no name";
  if (breaksLine(section) || breaksLine(key) || breaksLine(value)) return "line break";
  if (section.find(']') != std::string_view::npos) return "']' in the section name";
  if (key.find_first_of("=:") != std::string_view::npos) return "'=' or ':' in the name";
  if (std::max(section.size() + 2, key.size() + 1 + value.size()) >
      static_cast<std::size_t>(longestLine)) {
    return "longer than " + std::to_string(longestLine) + " characters";
  }
  return {};
}

// Writes every setting, replacing the file whole so a reader never sees it half
// written; gives what went wrong, or empty.
std::string writeSettings(const std::string& fileName,
                          const std::map<std::string, std::string>& values) {
  const std::string temporary = fileName + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    // Settings outside any section sort first and are written before the first header.
    std::string current;
    for (const auto& [name, setting] : values) {
      const auto split = name.find('\n');
      const std::string sectionName = name.substr(0, split);
      if (sectionName != current) {
        out << '[' << sectionName << "]\n";
        current = sectionName;
      }
      out << name.substr(split + 1) << '=' << setting << '\n';
    }
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return "could not be written";
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, fileName, ec);
  if (!ec) return {};
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return "could not be written: " + ec.message();
}

}  // namespace

bool INIClass::Init(std::string_view fileName, LONG /*flags*/, LONG /*reserved*/) {
  std::lock_guard lock(mutex_);
  file_ = fileName;
  error_.clear();
  values_.clear();
  writable_ = true;
  // A file that could not be read is never written back: its settings would be lost.
  const auto fail = [this](std::string where, std::string what) {
    error_ = file_ + where + ": " + what;
    writable_ = false;
    return false;
  };
  File f(std::fopen(file_.c_str(), "r"));
  if (!f) {
    if (errno == ENOENT) return true;  // no file yet: no settings
    return fail("", std::strerror(errno));
  }
  std::map<std::string, std::string> read;
  ParseTarget target{&read};
  Source source{f.get()};
  const int rc = ini_parse_stream(readLine, &source, takeSetting, &target);
  if (source.tooLong != 0 && (rc == 0 || source.tooLong <= rc)) {
    return fail(":" + std::to_string(source.tooLong),
                "line longer than " + std::to_string(longestLine) + " characters");
  }
  if (rc > 0) return fail(":" + std::to_string(rc), describeLine(file_, rc));
  if (rc < 0) return fail("", "out of memory while reading");
  values_ = std::move(read);
  return true;
}

void INIClass::Kill() {
  std::lock_guard lock(mutex_);
  file_.clear();
  error_.clear();
  values_.clear();
  writable_ = true;
}

std::string INIClass::FileName() const {
  std::lock_guard lock(mutex_);
  return file_;
}

std::string INIClass::Fetch(std::string_view section, std::string_view key,
                            std::string_view fallback) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(slot(section, key));
  return it != values_.end() ? it->second : std::string(fallback);
}

void INIClass::Update(std::string_view section, std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (const std::string why = unfitForFile(section, key, value); !why.empty()) {
    error_ = file_ + ": [" + std::string(section) + "] " + std::string(key) + " not stored: " + why;
    return;
  }
  values_[slot(section, key)] = value;
  if (file_.empty() || !writable_) return;
  if (const std::string why = writeSettings(file_, values_); !why.empty()) {
    error_ = file_ + ": " + why;
  }
}

std::string INIClass::LastError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace wl
