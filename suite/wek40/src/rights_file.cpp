// Reading the rights file: [user NAME], [procedure NAME] and [group NAME]
// sections in the suite's text settings format (README, "The rights file").
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "denta/session.hpp"
#include "rights_table.hpp"
#include "rt/text.hpp"
#include "wek40/wek40.hpp"
#include "wl/ini_reader.hpp"

namespace wek40 {

std::string folded(std::string_view text) { return rt::upper(rt::clip(text)); }

namespace {

// The widths of the fields each name is asked with: a longer name could only be
// matched cut, so it is refused.
constexpr std::size_t userWidth = WEK::USUARIO.capacity();
constexpr std::size_t procedureWidth = WEK::PROCESO.capacity();
constexpr std::size_t groupWidth = WEK::GRUPO.capacity();
constexpr std::size_t controlWidth = decltype(WEKQUEUECTL::NOMBRECONTROL)::size();

constexpr std::string_view blanks = " \t";

// What is wrong with one line, to be reported at it.
struct Fault {
  std::string what;
};

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// An answer: in double quotes it keeps its blanks ("1 "). A quote anywhere else
// is one left open or stray, and a tab could not be written back as text.
std::string_view unquoted(std::string_view s) {
  s = trimmed(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  if (s.find('"') != std::string_view::npos)
    throw Fault{"a quote without its pair (an answer with blanks is written in quotes: \"1 \")"};
  if (s.find('\t') != std::string_view::npos) throw Fault{"a tab inside an answer"};
  return s;
}

std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = s.find(separator, start);
    parts.push_back(trimmed(s.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> found;
  for (std::size_t start = s.find_first_not_of(blanks); start != std::string_view::npos;) {
    const std::size_t end = s.find_first_of(blanks, start);
    found.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
    start = s.find_first_not_of(blanks, end);
  }
  return found;
}

std::optional<BYTE> byteOf(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > 255) return std::nullopt;
  return static_cast<BYTE>(value);
}

// A key as allow and rights lines take it: one word.
std::string keyName(std::string_view key) {
  if (key.empty()) throw Fault{"empty key"};
  if (key.find_first_of(blanks) != std::string_view::npos)
    throw Fault{"key '" + std::string(key) + "' holds a blank (keys are separated by commas)"};
  if (key.find(',') != std::string_view::npos)
    throw Fault{"key '" + std::string(key) + "' holds a comma: one key at a time"};
  return folded(key);
}

// A_ADI A_MOD A_BOR A_VERONLY.
template <class Words>
KeyRights bytesOf(const Words& texts) {
  std::array<BYTE, 4> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = byteOf(texts[i]);
    if (!byte) throw Fault{"bad byte '" + std::string(texts[i]) + "' (0 to 255)"};
    bytes[i] = *byte;
  }
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

enum class SectionKind { User, Procedure, Group };
struct Section {
  SectionKind kind;
  std::string name;  // folded
};

struct KindOfSection {
  std::string_view word;
  SectionKind kind;
  std::size_t width;
};
constexpr std::array<KindOfSection, 3> sectionKinds{{
    {"user", SectionKind::User, userWidth},
    {"procedure", SectionKind::Procedure, procedureWidth},
    {"group", SectionKind::Group, groupWidth},
}};

// A name of the file, folded, once it is known to fit its field whole.
std::string fitting(std::string_view what, std::string_view name, std::size_t width) {
  // Names are written back as text, where a tab would be taken for a blank.
  if (name.find('\t') != std::string_view::npos) throw Fault{"a tab inside the " + std::string(what) + " name"};
  std::string name1252 = folded(name);
  if (name1252.size() > width) {
    throw Fault{std::string(what) + " name longer than " + std::to_string(width) +
                " characters"};
  }
  return name1252;
}

// "user ANA", "procedure Kove:TreeApp" or "group ADM".
Section sectionOf(std::string_view header) {
  const std::size_t blank = header.find_first_of(blanks);
  const std::string_view word = header.substr(0, blank);
  const std::string_view name =
      blank == std::string_view::npos ? std::string_view{} : trimmed(header.substr(blank));
  for (const KindOfSection& known : sectionKinds) {
    if (word != known.word) continue;
    if (name.empty()) throw Fault{"section [" + std::string(word) + "] names no " + std::string(word)};
    return {known.kind, fitting(word, name, known.width)};
  }
  throw Fault{"unknown section kind '" + std::string(word) + "' (expected user, procedure or group)"};
}

class Parser {
 public:
  explicit Parser(RightsLines* lines) : lines_(lines) {}

  // Takes one section or entry line; throws Fault.
  void take(const wl::IniLine& line) {
    number_ = line.number;
    const auto name = wl::exactlyIn1252(line.name);
    const auto value = wl::exactlyIn1252(line.value);
    if (!name || !value) throw Fault{"a text that is not UTF-8 or holds a character that Windows-1252 lacks"};
    if (line.kind == wl::IniLine::Kind::Section) {
      section_ = sectionOf(*name);
      if (section_->kind == SectionKind::Group) table_.groups.insert(section_->name);
      return;
    }
    if (!section_) throw Fault{"entry '" + *name + "' outside a section"};
    switch (section_->kind) {
      case SectionKind::User:
        return takeUserEntry(*name, *value);
      case SectionKind::Procedure:
        return takeProcedureEntry(*name, *value);
      case SectionKind::Group:
        throw Fault{"a [group] section holds no entries"};
    }
  }

  RightsTable table() && { return std::move(table_); }

 private:
  void takeUserEntry(std::string_view name, std::string_view value) {
    auto& keys = table_.users[section_->name];
    if (name == "allow") {
      for (std::string_view key : split(value, ',')) {
        const std::string name = keyName(key);
        if (keys.try_emplace(name).second && lines_) lines_->keys[{section_->name, name}] = number_;
      }
      return;
    }
    if (name == "rights") {
      const auto parts = words(value);
      if (parts.size() != 5)
        throw Fault{"rights needs a key and four bytes: KEY A_ADI A_MOD A_BOR A_VERONLY"};
      if (parts[0].find(',') != std::string_view::npos) throw Fault{"rights names one key"};
      const std::string key = keyName(parts[0]);
      keys[key] = bytesOf(std::span(parts).subspan(1));
      if (lines_) lines_->keys[{section_->name, key}] = number_;
      return;
    }
    throw Fault{"unknown entry '" + std::string(name) + "' in a user section (allow, rights)"};
  }

  void takeProcedureEntry(std::string_view name, std::string_view value) {
    if (name == "options") {
      const std::string_view answer = unquoted(value);
      if (answer.empty()) throw Fault{"empty options answer"};
      table_.optionSwitches[section_->name] = std::string(answer);
      if (lines_) lines_->optionSwitches[section_->name] = number_;
      return;
    }
    if (name == "control") {
      const auto parts = split(value, ',');
      if (parts.size() != 3) throw Fault{"control needs CONTROL, GROUP, ANSWER"};
      if (parts[0].empty() || parts[1].empty()) throw Fault{"control needs a control and a group"};
      const std::string_view answer = unquoted(parts[2]);
      if (answer.empty() || answer.size() > 2)
        throw Fault{"control answer must be one or two characters"};
      std::string group = fitting("group", parts[1], groupWidth);
      table_.groups.insert(group);
      std::tuple<std::string, std::string, std::string> where{section_->name,
                                                              fitting("control", parts[0], controlWidth),
                                                              std::move(group)};
      if (lines_) lines_->controls[where] = number_;
      table_.controls[std::move(where)] = std::string(answer);
      return;
    }
    throw Fault{"unknown entry '" + std::string(name) + "' in a procedure section (options, control)"};
  }

  RightsLines* lines_;
  int number_ = 0;  // of the line being taken
  std::optional<Section> section_;
  RightsTable table_;
};

}  // namespace

CheckedGrant checkedGrant(const KeyGrant& grant) {
  try {
    const auto user = wl::exactlyIn1252(grant.user);
    const auto key = wl::exactlyIn1252(grant.key);
    if (!user || !key) throw Fault{"a name that is not UTF-8 or holds a character that Windows-1252 lacks"};
    // What a rights file could not hold: its lines hold no control character,
    // and a section's name loses its leading blanks.
    for (const std::string* name : {&*user, &*key}) {
      for (const char c : *name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) throw Fault{"a control character in a name"};
    }
    if (folded(*user).empty()) throw Fault{"no user named"};
    if (user->front() == ' ') throw Fault{"a user name beginning with a blank"};
    CheckedGrant checked{fitting("user", *user, userWidth), keyName(*key), std::nullopt};
    if (grant.bytes.empty()) return checked;
    if (grant.bytes.size() != 4) throw Fault{"a key takes four bytes or none: A_ADI A_MOD A_BOR A_VERONLY"};
    checked.bytes = bytesOf(grant.bytes);
    return checked;
  } catch (const Fault& fault) {
    throw RightsError(fault.what);
  }
}

RightsTable readRightsFile(const std::string& path, RightsLines* lines) {
  Parser parser(lines);
  try {
    wl::readIniFile(path, [&](const wl::IniLine& line) {
      try {
        parser.take(line);
      } catch (const Fault& fault) {
        throw RightsFileError(path, line.number, fault.what);
      }
    });
  } catch (const wl::IniError& e) {
    throw RightsFileError(path, e.line(), e.reason());
  }
  return std::move(parser).table();
}

}  // namespace wek40
