/*
 * Turns changes to a rights store into lines of tab-separated fields. The kind of change picks the
 * leading word and the names shown, and an empty value before or after tells an addition or a
 * removal from a change.
 */
#include "rights_changes.hpp"

#include "rt/printable.hpp"
#include "rt/text.hpp"

namespace host {
namespace {

// The tab is added after the escaping, so it stays a real separator.
std::string field(const std::string& text1252) { return "\t" + rt::printable(rt::toUtf8(text1252)); }

// What happened to the value: granted/added, revoked/removed, or changed.
std::string whatHappened(const wek40::RightsChange& c, const char* added, const char* removed) {
  if (c.before.empty()) return std::string("\t") + added + field(c.after);
  // A before of "H" with an empty after gives "cleared" and H for a control.
  if (c.after.empty()) return std::string("\t") + removed + field(c.before);
  return "\tchanged" + field(c.before + " -> " + c.after);
}

}  // namespace

std::string changeLine(const wek40::RightsChange& c) {
  using Kind = wek40::RightsChange::Kind;
  switch (c.kind) {
    case Kind::KeyRights:
      return "key" + field(c.user) + field(c.key) + whatHappened(c, "granted", "revoked");
    case Kind::Options:
      return "options" + field(c.procedure) + whatHappened(c, "set", "cleared");
    case Kind::Control:
      return "control" + field(c.procedure) + field(c.control) + field(c.group) + whatHappened(c, "set", "cleared");
    case Kind::Group:
      // A group shows no value: only whether before is empty counts.
      return "group" + field(c.group) + (c.before.empty() ? "\tadded" : "\tremoved");
  }
  return {};
}

std::string changesText(const std::vector<wek40::RightsChange>& changes) {
  std::string text;
  for (const wek40::RightsChange& c : changes) text += changeLine(c) + '\n';
  if (changes.empty()) return "no change\n";
  // Two changes give three lines, the last "2 changes".
  return text + std::to_string(changes.size()) + (changes.size() == 1 ? " change\n" : " changes\n");
}

}  // namespace host
