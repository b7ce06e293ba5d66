// Writing rights as a text rights file that reads back to the same rights.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rights_store.hpp"
#include "rt/text.hpp"
#include "wl/ini_reader.hpp"

namespace wek40 {
namespace {

// A name goes into the text, in UTF-8, only where the reader gives it back
// unchanged: it trims blanks, splits at the separator and refuses ";" or "#"
// after a blank.
std::string writable(std::string_view name, std::string_view separators) {
  const auto refuse = [name](const char* why) -> std::string {
    throw RightsStoreError("'" + std::string(name) + "' cannot be written as text: " + why);
  };
  if (name.empty()) return refuse("it is empty");
  if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
    return refuse("it begins or ends with a blank");
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return refuse("it holds a control character");
    if (separators.find(name[i]) != std::string_view::npos) return refuse("it holds a separator");
    if ((c == ';' || c == '#') && i > 0 && (name[i - 1] == ' ' || name[i - 1] == '\t'))
      return refuse("it holds ';' or '#' after a blank");
  }
  return rt::toUtf8(name);
}

// An answer in double quotes, so that its blanks are kept.
std::string quoted(std::string_view answer, std::string_view separators = {}) {
  if (answer.find_first_of(std::string(separators) + ";#") != std::string_view::npos)
    throw RightsStoreError("answer '" + std::string(answer) +
                           "' cannot be written as text: it holds ';', '#' or a separator");
  for (const char c : answer) {
    if (static_cast<unsigned char>(c) < 0x20)
      throw RightsStoreError("an answer cannot be written as text: it holds a control character");
  }
  return "\"" + rt::toUtf8(answer) + "\"";
}

class TextWriter {
 public:
  void section(std::string_view kind, std::string_view name) {
    line("[" + std::string(kind) + " " + writable(name, "]") + "]", !text_.empty());
  }
  // Every line is checked by the reader itself before it is written.
  void line(const std::string& text, bool blankBefore = false) {
    if (text.size() > wl::iniLineLimit)
      throw RightsStoreError("a line of " + std::to_string(text.size()) +
                             " bytes cannot be written as text (at most " +
                             std::to_string(wl::iniLineLimit) + "): " + text.substr(0, 40) + "...");
    if (const wl::IniLine read = wl::parseIniLine(text); read.kind == wl::IniLine::Kind::Fault)
      throw RightsStoreError("'" + text.substr(0, 40) + "' cannot be written as text: " + read.fault);
    if (blankBefore) text_ += '\n';
    text_ += text + '\n';
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string byteText(BYTE b) { return std::to_string(static_cast<unsigned>(b)); }

}  // namespace

std::string rightsText(const RightsTable& table) {
  TextWriter out;
  out.line("; Rights written by kove-host --dump-rights.");
  for (const auto& [user, keys] : table.users) {
    out.section("user", user);
    for (const auto& [key, r] : keys) {
      const bool plain = r.add == 0 && r.change == 0 && r.remove == 0 && r.viewOnly == 0;
      // A key with blanks cannot stand in a rights line; a plain one needs none.
      if (plain) {
        out.line("allow = " + writable(key, ","));
      } else {
        out.line("rights = " + writable(key, " \t") + " " + byteText(r.add) + " " +
                 byteText(r.change) + " " + byteText(r.remove) + " " + byteText(r.viewOnly));
      }
    }
  }
  std::map<std::string, std::vector<std::string>> procedures;
  for (const auto& [procedure, answer] : table.optionSwitches)
    procedures[procedure].push_back("options = " + quoted(answer));
  std::set<std::string> namedGroups;
  for (const auto& [where, answer] : table.controls) {
    const auto& [procedure, control, group] = where;
    namedGroups.insert(group);
    procedures[procedure].push_back("control = " + writable(control, ",") + ", " +
                                    writable(group, ",") + ", " + quoted(answer, ","));
  }
  for (const auto& [procedure, lines] : procedures) {
    out.section("procedure", procedure);
    for (const std::string& l : lines) out.line(l);
  }
  // Groups that a control line names need no section of their own.
  for (const std::string& group : table.groups) {
    if (!namedGroups.contains(group)) out.section("group", group);
  }
  return out.take();
}

}  // namespace wek40
