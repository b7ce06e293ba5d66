#include "wl/ini_class.hpp"

#include <cerrno>
#include <optional>

#include "rt/file_write.hpp"
#include "wl/ini_reader.hpp"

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

// Why a setting cannot be written so that it reads back as given; empty when it
// can. The lines it would take are put through the reader itself.
std::string unfitForFile(std::string_view section, std::string_view key, std::string_view value) {
  const auto readBack = [](const std::string& text, IniLine::Kind kind, std::string_view name,
                           std::string_view setting) -> std::string {
    const IniLine line = parseIniLine(text);
    if (line.kind == IniLine::Kind::Fault) return line.fault;
    if (line.kind != kind || line.name != name || line.value != setting)
      return "would not read back as written (blanks at either end, or a name starting with "
             "';', '#' or '[')";
    return {};
  };
  if (key.empty()) return "no name";
  if (!section.empty()) {
    const std::string header = "[" + std::string(section) + "]";
    if (std::string why = readBack(header, IniLine::Kind::Section, section, {}); !why.empty())
      return "section name: " + why;
  }
  return readBack(std::string(key) + "=" + std::string(value), IniLine::Kind::Entry, key, value);
}

// The file's text for these settings: sections in order of their folded names,
// settings outside any section (they sort first) before the first header.
std::string fileText(const std::map<std::string, std::string>& values) {
  std::string text;
  std::string current;
  for (const auto& [name, setting] : values) {
    const auto split = name.find('\n');
    const std::string sectionName = name.substr(0, split);
    if (sectionName != current) {
      text += '[' + sectionName + "]\n";
      current = sectionName;
    }
    text += name.substr(split + 1) + '=' + setting + '\n';
  }
  return text;
}

}  // namespace

bool INIClass::Init(std::string_view fileName, LONG /*flags*/, LONG /*reserved*/) {
  std::lock_guard lock(mutex_);
  file_ = fileName;
  error_.clear();
  values_.clear();
  writable_ = true;
  std::map<std::string, std::string> read;
  try {
    std::string section;
    readIniFile(file_, [&](const IniLine& line) {
      if (line.kind == IniLine::Kind::Section) {
        section = line.name;
        return;
      }
      // Which of two settings was meant cannot be told.
      if (!read.try_emplace(slot(section, line.name), line.value).second)
        throw IniError(file_, line.number, "'" + line.name + "' is set twice in [" + section + "]");
    });
  } catch (const IniError& e) {
    if (e.systemError() == ENOENT) return true;  // no file yet: no settings
    // A file that could not be read is never written back: its settings would be lost.
    error_ = e.what();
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
  const auto refuse = [&](const std::string& why) {
    error_ = file_ + ": [" + std::string(section) + "] " + std::string(key) + " not stored: " + why;
  };
  if (const std::string why = unfitForFile(section, key, value); !why.empty()) return refuse(why);
  const std::string where = slot(section, key);
  const auto before = values_.find(where);
  const std::optional<std::string> old =
      before != values_.end() ? std::optional(before->second) : std::nullopt;
  values_[where] = value;
  if (file_.empty() || !writable_) return;
  const std::string text = fileText(values_);
  if (text.size() > iniFileLimit) {
    if (old) {
      values_[where] = *old;
    } else {
      values_.erase(where);
    }
    return refuse("the file would be larger than " + std::to_string(iniFileLimit) + " bytes");
  }
  // Replaced whole, so a reader never sees it half written.
  try {
    rt::writeWholeFile(file_, text);
  } catch (const rt::FileWriteError& e) {
    error_ = e.what();
  }
}

std::string INIClass::LastError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace wl
