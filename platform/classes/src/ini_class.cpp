#include "wl/ini_class.hpp"

#include <ini.h>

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

// Hands the parser one line at a time without its leading blanks: the settings
// files of the suite indent freely, and the parser would take an indented line for
// the continuation of the setting above it.
char* readUnindented(char* buffer, int size, void* stream) {
  char* line = std::fgets(buffer, size, static_cast<std::FILE*>(stream));
  if (line == nullptr) return nullptr;
  const std::size_t blanks = std::strspn(line, " \t");
  if (blanks > 0) std::memmove(line, line + blanks, std::strlen(line + blanks) + 1);
  return line;
}

// A name or value that would change the file's structure once written back.
bool fitsOnOneLine(std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

bool INIClass::Init(std::string_view fileName, LONG /*flags*/, LONG /*reserved*/) {
  std::lock_guard lock(mutex_);
  file_ = fileName;
  error_.clear();
  values_.clear();
  writable_ = true;
  File f(std::fopen(file_.c_str(), "r"));
  if (!f) {
    if (errno == ENOENT) return true;  // no file yet: no settings
    error_ = file_ + ": " + std::strerror(errno);
    writable_ = false;
    return false;
  }
  std::map<std::string, std::string> read;
  ParseTarget target{&read};
  const int rc = ini_parse_stream(readUnindented, f.get(), takeSetting, &target);
  if (rc > 0) {
    error_ = file_ + ":" + std::to_string(rc) + ": " + describeLine(file_, rc);
    writable_ = false;
    return false;
  }
  if (rc < 0) {
    error_ = file_ + ": out of memory while reading";
    writable_ = false;
    return false;
  }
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
  if (key.empty() || !fitsOnOneLine(section) || !fitsOnOneLine(key) || !fitsOnOneLine(value) ||
      section.find(']') != std::string_view::npos ||
      key.find_first_of("=:") != std::string_view::npos) {
    error_ = file_ + ": [" + std::string(section) + "] " + std::string(key) +
             ": not stored, the name or value would break the file";
    return;
  }
  values_[slot(section, key)] = value;
  // A file that could not be read is never overwritten: its settings would be lost.
  if (file_.empty() || !writable_) return;

  const std::string temporary = file_ + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    // Settings outside any section sort first and are written before the first header.
    std::string current;
    for (const auto& [name, setting] : values_) {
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
      error_ = file_ + ": could not be written";
      std::filesystem::remove(temporary);
      return;
    }
  }
  // Replaced whole, so a reader never sees a half-written file.
  std::error_code ec;
  std::filesystem::rename(temporary, file_, ec);
  if (ec) {
    error_ = file_ + ": could not be written: " + ec.message();
    std::filesystem::remove(temporary, ec);
  }
}

std::string INIClass::LastError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace wl
