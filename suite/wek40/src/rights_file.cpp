// Reading the rights file: an INI file of [user NAME] and [procedure NAME]
// sections (format: README, "The rights file").
#include <ini.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rights_table.hpp"
#include "rt/text.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {

std::string folded(std::string_view text) { return rt::upper(rt::clip(text)); }

namespace {

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A value in double quotes keeps its blanks: "1 ".
std::string_view unquoted(std::string_view s) {
  s = trimmed(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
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
  for (std::string_view part : split(s, ' ')) {
    if (!part.empty()) found.push_back(part);
  }
  return found;
}

enum class SectionKind { User, Procedure };
struct Section {
  SectionKind kind;
  std::string name;  // folded
};

// "user ANA" or "procedure Kove:TreeApp"; an error text otherwise.
std::optional<Section> sectionOf(std::string_view header, std::string& error) {
  header = trimmed(header);
  const std::size_t blank = header.find_first_of(" \t");
  const std::string_view kind = header.substr(0, blank);
  const std::string_view name =
      blank == std::string_view::npos ? std::string_view{} : trimmed(header.substr(blank));
  std::optional<SectionKind> known;
  if (kind == "user") known = SectionKind::User;
  if (kind == "procedure") known = SectionKind::Procedure;
  if (!known) {
    error = "unknown section kind '" + std::string(kind) + "' (expected user or procedure)";
    return std::nullopt;
  }
  if (name.empty()) {
    error = "section [" + std::string(kind) + "] names no " + std::string(kind);
    return std::nullopt;
  }
  return Section{*known, folded(name)};
}

std::optional<BYTE> byteOf(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > 255) return std::nullopt;
  return static_cast<BYTE>(value);
}

class Parser {
 public:
  Parser(const std::string& path, std::FILE* file) : path_(path), file_(file) {}

  RightsTable run() {
    const int rejected = ini_parse_stream(&Parser::readLine, this, &Parser::takeEntry, this);
    // libinih reports the first line it rejected itself or that takeEntry refused.
    if (rejected > 0 && (!errorLine_ || rejected < *errorLine_))
      throw RightsFileError(path_, rejected, "malformed line (expected [section] or name = value)");
    if (errorLine_) throw RightsFileError(path_, *errorLine_, error_);
    if (std::ferror(file_)) throw RightsFileError(path_, line_, std::strerror(errno));
    return std::move(table_);
  }

 private:
  static constexpr int lineLimit = INI_MAX_LINE;

  // fgets for libinih, counting lines so that every refusal can name its line.
  static char* readLine(char* buffer, int size, void* self) {
    auto& parser = *static_cast<Parser*>(self);
    if (parser.errorLine_ || !std::fgets(buffer, size, parser.file_)) return nullptr;
    ++parser.line_;
    const std::size_t length = std::strlen(buffer);
    if (length + 1 == static_cast<std::size_t>(size) && buffer[length - 1] != '\n' &&
        std::fgetc(parser.file_) != EOF) {
      parser.fail("line longer than " + std::to_string(lineLimit - 2) + " characters");
      return nullptr;
    }
    const std::string_view text = trimmed(buffer);
    // Section headers are checked here: libinih does not report a section that
    // holds no entries.
    if (!text.empty() && text.front() == '[') {
      const std::size_t close = text.find(']');
      std::string error;
      if (close != std::string_view::npos && !sectionOf(text.substr(1, close - 1), error)) {
        parser.fail(error);
        return nullptr;
      }
    }
    return buffer;
  }

  static int takeEntry(void* self, const char* section, const char* name, const char* value) {
    auto& parser = *static_cast<Parser*>(self);
    std::string error;
    if (*section == '\0') {
      error = "entry '" + std::string(name) + "' outside a section";
    } else if (const auto where = sectionOf(section, error)) {
      error = parser.take(*where, name, value);
    }
    if (error.empty()) return 1;
    parser.fail(error);
    return 0;
  }

  // Stores one entry; returns what is wrong with it, or nothing.
  std::string take(const Section& section, std::string_view name, std::string_view value) {
    if (section.kind == SectionKind::User) {
      auto& keys = table_.users[section.name];
      if (name == "allow") {
        for (std::string_view key : split(value, ',')) {
          if (key.empty()) return "empty key in allow";
          keys.try_emplace(folded(key));
        }
        return {};
      }
      if (name == "rights") {
        const auto parts = words(value);
        if (parts.size() != 5)
          return "rights needs a key and four bytes: KEY A_ADI A_MOD A_BOR A_VERONLY";
        std::array<BYTE, 4> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          const auto byte = byteOf(parts[i + 1]);
          if (!byte) return "bad byte '" + std::string(parts[i + 1]) + "' (0 to 255)";
          bytes[i] = *byte;
        }
        keys[folded(parts[0])] = {bytes[0], bytes[1], bytes[2], bytes[3]};
        return {};
      }
      return "unknown entry '" + std::string(name) + "' in a user section (allow, rights)";
    }
    if (name == "options") {
      const std::string_view answer = unquoted(value);
      if (answer.empty()) return "empty options answer";
      table_.optionSwitches[section.name] = std::string(answer);
      return {};
    }
    if (name == "control") {
      const auto parts = split(value, ',');
      if (parts.size() != 3) return "control needs CONTROL, GROUP, ANSWER";
      const std::string_view answer = unquoted(parts[2]);
      if (parts[0].empty() || parts[1].empty()) return "control needs a control and a group";
      if (answer.empty() || answer.size() > 2)
        return "control answer must be one or two characters";
      table_.controls[{section.name, folded(parts[0]), folded(parts[1])}] = std::string(answer);
      return {};
    }
    return "unknown entry '" + std::string(name) + "' in a procedure section (options, control)";
  }

  void fail(std::string error) {
    if (errorLine_) return;
    errorLine_ = line_;
    error_ = std::move(error);
  }

  const std::string& path_;
  std::FILE* file_;
  int line_ = 0;
  std::optional<int> errorLine_;
  std::string error_;
  RightsTable table_;
};

}  // namespace

RightsTable readRightsFile(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"),
                                                             &std::fclose);
  if (!file) throw RightsFileError(path, 0, std::string("cannot open: ") + std::strerror(errno));
  return Parser(path, file.get()).run();
}

}  // namespace wek40
