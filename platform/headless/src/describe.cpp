// The text form of what the headless backend shows, for the host's script mode
// and for the messages of failed test expectations. Texts are written in UTF-8.
//
// A window:
//   window <id> <label> "<title>" shown|hidden at <x>,<y>,<width>,<height> focus <field>
//   alerted <key> ...                     (hexadecimal key codes, when any)
//   properties <property>=<value> ...     (hexadecimal properties, when any)
// then one line per control, in field order:
//   field <n> <use> <kind> "<text>" [value "<value>"] [hidden] [disabled] at <x>,<y>,<w>,<h>
//         [selected <row> first <row>] [properties ...]
// where value is given for entries and check boxes and selected/first for lists.
// Each row of a list follows its control, "> " marking the selected row:
//   tree list:   "  row <pos> [<mark>] depth <depth> \"<text>\""
//                mark '+' closed branch, '-' open branch, ' ' leaf; depth = |level|
//   other list:  "  row <pos> \"<text>\""
//
// A message box:
//   message "<caption>" icon <name> buttons <name>,... default <name> [style <n>]
// then each line of its text ("|" breaks a line), indented by two blanks, and
// "  detail: <words>" when an error's original words come with it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless/headless.hpp"
#include "headless_impl.hpp"
#include "rt/printable.hpp"
#include "rt/text.hpp"

namespace headless {
namespace {

// A text of the window as printed: control characters escaped, so a row or a
// box's message can neither drive the terminal nor break the description's lines.
std::string quoted(std::string_view text) { return "\"" + rt::printable(rt::toUtf8(text)) + "\""; }

std::string hex(long value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%lX", value);
  return buf;
}

std::string rect(const rt::Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

std::string properties(const std::vector<std::pair<int, LONG>>& props) {
  std::string out = "properties";
  for (const auto& [property, value] : props)
    out += " " + hex(property) + "=" + std::to_string(value);
  return out;
}


char branchMark(const rt::ListRows& rows, std::size_t i) {
  const LONG depth = std::abs(rows[i].level);
  const bool hasChildren = i + 1 < rows.size() && std::abs(rows[i + 1].level) > depth;
  if (!hasChildren) return ' ';
  return rows[i].level < 0 ? '+' : '-';
}

void describeRows(std::string& out, const rt::ControlState& c, bool tree) {
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const auto pos = static_cast<LONG>(i + 1);
    out += pos == c.selected ? "> " : "  ";
    out += "row " + std::to_string(pos);
    if (tree) {
      out += " [" + std::string(1, branchMark(c.rows, i)) + "] depth " +
             std::to_string(std::abs(c.rows[i].level));
    }
    out += " " + quoted(c.rows[i].text) + "\n";
  }
}

const char* iconName(int icon) {
  switch (icon) {
    case rt::icon::Information: return "information";
    case rt::icon::Exclamation: return "exclamation";
    case rt::icon::Question: return "question";
    case rt::icon::Hand: return "hand";
    default: return "none";
  }
}

constexpr std::pair<int, const char*> ButtonNames[] = {
    {rt::button::Ok, "ok"},         {rt::button::Yes, "yes"},     {rt::button::No, "no"},
    {rt::button::Abort, "abort"},   {rt::button::Retry, "retry"}, {rt::button::Ignore, "ignore"},
    {rt::button::Cancel, "cancel"}, {rt::button::Help, "help"}};

std::string buttonNames(int buttons) {
  std::string out;
  for (const auto& [bit, name] : ButtonNames) {
    if ((buttons & bit) == 0) continue;
    if (!out.empty()) out += ",";
    out += name;
  }
  return out.empty() ? "none" : out;
}

}  // namespace

const char* kindName(rt::ControlKind kind) {
  switch (kind) {
    case rt::ControlKind::Button: return "button";
    case rt::ControlKind::List: return "list";
    case rt::ControlKind::Sheet: return "sheet";
    case rt::ControlKind::Tab: return "tab";
    case rt::ControlKind::Check: return "check";
    case rt::ControlKind::Entry: return "entry";
    case rt::ControlKind::Prompt: return "prompt";
  }
  return "control";
}

std::string describe(const rt::WindowSnapshot& s) {
  const rt::WindowDef* def = rt::findDefinition(s.definition, s.label);
  std::string out = "window " + std::to_string(s.id) + " " + s.label + " " + quoted(s.title) +
                    (s.hidden ? " hidden" : " shown") + " at " + rect(s.at) + " focus " +
                    std::to_string(s.focus) + "\n";
  if (!s.alertedKeys.empty()) {
    out += "alerted";
    for (int key : s.alertedKeys) out += " " + hex(key);
    out += "\n";
  }
  if (!s.properties.empty()) out += properties(s.properties) + "\n";
  for (const rt::ControlState& c : s.controls) {
    const rt::ControlDef* cd =
        def && c.field >= 1 && c.field <= static_cast<int>(def->controls.size())
            ? &def->controls[static_cast<std::size_t>(c.field - 1)]
            : nullptr;
    const rt::ControlKind kind = cd ? cd->kind : rt::ControlKind::Button;
    out += "field " + std::to_string(c.field) + " " + (cd ? cd->use : "?") + " " +
           (cd ? kindName(kind) : "control") + " " + quoted(c.text);
    if (cd && (kind == rt::ControlKind::Entry || kind == rt::ControlKind::Check)) {
      out += " value " + quoted(c.value);
    }
    if (c.hidden) out += " hidden";
    if (c.disabled) out += " disabled";
    out += " at " + rect(c.at);
    const bool list = cd ? kind == rt::ControlKind::List : !c.rows.empty();
    if (list)
      out += " selected " + std::to_string(c.selected) + " first " + std::to_string(c.firstVisible);
    if (!c.properties.empty()) out += " " + properties(c.properties);
    out += "\n";
    // Without its definition a list is taken for a tree: its marks then show all it has.
    if (list) describeRows(out, c, !cd || rt::parseListFormat(cd->format).tree);
  }
  return out;
}

std::string describe(const rt::MessageRequest& m) {
  std::string out = "message " + quoted(m.caption) + " icon " + iconName(m.icon) + " buttons " +
                    buttonNames(m.buttons) + " default " +
                    (m.defaultButton == 0 ? std::string("none") : buttonNames(m.defaultButton));
  if (m.style != 0) out += " style " + std::to_string(m.style);
  out += "\n";
  std::string_view text = m.text;
  while (true) {
    const std::size_t bar = text.find('|');
    out += "  " + rt::printable(rt::toUtf8(text.substr(0, bar))) + "\n";
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  if (!m.detail.empty()) out += "  detail: " + rt::printable(m.detail) + "\n";
  return out;
}

}  // namespace headless
