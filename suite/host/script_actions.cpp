// The table of script actions: the reader checks a line by its entry, the player
// runs it, the recorder writes an input as the entry that claims it, and --help
// lists them.
#include "script_actions.hpp"

#include <algorithm>

#include "rt/text.hpp"
#include "script.hpp"
#include "script_play.hpp"
#include "session_variables.hpp"

namespace host {
namespace {

using W = ScriptWord;
using Words = std::optional<std::vector<std::string>>;

// The input's control when it is of that kind.
const rt::ControlDef* on(const RecordedInput& in, rt::ControlKind kind) {
  return in.control && in.control->kind == kind ? in.control : nullptr;
}

// The words of an input of that code on a row of a list: the list, then the row.
Words rowInput(const RecordedInput& in, int code) {
  if (in.event.code != code || !on(in, rt::ControlKind::List)) return std::nullopt;
  std::vector<std::string> words{in.controlWord};
  for (std::string& w : in.rowWords(in.event.position)) words.push_back(std::move(w));
  return words;
}

// The text a type or edit step types, in Windows-1252; empty when none is given.
std::string textOf(const ScriptStep& s) { return rt::fromUtf8(s.args.size() > 1 ? s.args[1] : std::string()); }

const std::vector<ScriptAction>& table() {
  static const std::vector<ScriptAction> actions{
      {"open", {}, 0, false, "", "starts a menu and waits until its window is open and idle",
       [](ScriptPlay& p, const ScriptStep&) { p.open(false); }},
      {"open refused", {}, 0, false, "", "starts a menu that must refuse the user; prints its GlobalResponse",
       [](ScriptPlay& p, const ScriptStep&) { p.open(true); }},
      {"wait window", {W::Label}, 0, false, "[LABEL]", "waits for a newly opened window (of that label)",
       [](ScriptPlay& p, const ScriptStep& s) { p.waitWindow(s); }},
      {"wait idle", {}, 0, false, "", "waits until the current window has handled every event",
       [](ScriptPlay& p, const ScriptStep&) { p.user.waitIdle(p.window(), p.timeout); }},
      {"wait closed", {}, 0, false, "", "waits until the current window has closed",
       [](ScriptPlay& p, const ScriptStep&) { p.user.waitForClose(p.window(), p.timeout); }},
      {"use", {W::Label, W::Nth}, 1, false, "LABEL [#N]", "makes the newest (or Nth) open window of that label current",
       [](ScriptPlay& p, const ScriptStep& s) { p.use(s); }},
      {"show", {}, 0, false, "", "prints the current window",
       [](ScriptPlay& p, const ScriptStep&) { p.out(headless::describe(p.user.snapshot(p.window()))); }},
      {"choose", {W::Control, W::Row, W::Nth}, 2, false, "LIST ROW [#N]", "selects and accepts a row",
       [](ScriptPlay& p, const ScriptStep& s) {
         const int f = p.field(s);
         p.user.choose(p.window(), f, p.row(s, f));
       }},
      {"select", {W::Control, W::Row, W::Nth}, 2, false, "LIST ROW [#N]", "moves the selection to a row",
       [](ScriptPlay& p, const ScriptStep& s) {
         const int f = p.field(s);
         p.user.selectRow(p.window(), f, p.row(s, f));
       },
       [](const RecordedInput& in) -> Words {
         return in.event.position != 0 ? rowInput(in, rt::event::NewSelection) : std::nullopt;
       }},
      {"expand", {W::Control, W::Row, W::Nth}, 2, false, "LIST ROW [#N]", "opens a branch",
       [](ScriptPlay& p, const ScriptStep& s) {
         const int f = p.field(s);
         p.user.setExpanded(p.window(), f, p.row(s, f), true);
       },
       [](const RecordedInput& in) { return rowInput(in, rt::event::Expanded); }},
      {"collapse", {W::Control, W::Row, W::Nth}, 2, false, "LIST ROW [#N]", "closes a branch",
       [](ScriptPlay& p, const ScriptStep& s) {
         const int f = p.field(s);
         p.user.setExpanded(p.window(), f, p.row(s, f), false);
       },
       [](const RecordedInput& in) { return rowInput(in, rt::event::Contracted); }},
      {"accept", {W::Control, W::Row, W::Nth}, 2, false, "LIST ROW [#N]",
       "accepts a row without moving the selection first",
       [](ScriptPlay& p, const ScriptStep& s) {
         const int f = p.field(s);
         p.user.accept(p.window(), f, p.row(s, f));
       },
       [](const RecordedInput& in) { return rowInput(in, rt::event::Accepted); }},
      {"clear", {W::Control}, 1, false, "LIST", "leaves the list with no row selected",
       [](ScriptPlay& p, const ScriptStep& s) { p.user.clearSelection(p.window(), p.field(s)); },
       [](const RecordedInput& in) -> Words {
         if (in.event.code != rt::event::NewSelection || in.event.position != 0 || !on(in, rt::ControlKind::List))
           return std::nullopt;
         return std::vector<std::string>{in.controlWord};
       }},
      {"type", {W::Control, W::Text}, 1, false, "ENTRY TEXT", "types TEXT into an entry and accepts it",
       [](ScriptPlay& p, const ScriptStep& s) { p.user.typeAndAccept(p.window(), p.field(s), textOf(s)); },
       [](const RecordedInput& in) -> Words {
         if (in.event.code != rt::event::Accepted || !on(in, rt::ControlKind::Entry)) return std::nullopt;
         return std::vector<std::string>{in.controlWord, rt::toUtf8(in.event.value.value_or(std::string()))};
       }},
      {"edit", {W::Control, W::Text}, 1, false, "ENTRY TEXT", "types TEXT into an entry and leaves it there",
       [](ScriptPlay& p, const ScriptStep& s) { p.user.edit(p.window(), p.field(s), textOf(s)); }},
      {"tick", {W::Control, W::OnOff}, 2, false, "CHECK on|off", "sets a check box",
       [](ScriptPlay& p, const ScriptStep& s) { p.user.tick(p.window(), p.field(s), s.args[1] == "on"); },
       [](const RecordedInput& in) -> Words {
         const rt::ControlDef* c = on(in, rt::ControlKind::Check);
         if (in.event.code != rt::event::Accepted || !c) return std::nullopt;
         return std::vector<std::string>{in.controlWord, in.event.value == c->trueValue ? "on" : "off"};
       }},
      {"press", {W::Control}, 1, false, "BUTTON", "presses a button",
       [](ScriptPlay& p, const ScriptStep& s) { p.user.press(p.window(), p.field(s)); },
       [](const RecordedInput& in) -> Words {
         if (in.event.code != rt::event::Accepted || !on(in, rt::ControlKind::Button)) return std::nullopt;
         return std::vector<std::string>{in.controlWord};
       }},
      {"key", {W::Key}, 1, false, "KEY", "presses a key as the keyboard does (Enter, Tab, Up, AltF12, a code)",
       [](ScriptPlay& p, const ScriptStep& s) { p.user.pressKey(p.window(), scriptKey(s.args[0])); },
       [](const RecordedInput& in) -> Words {
         if (in.event.code != rt::event::PressedKey) return std::nullopt;
         return std::vector<std::string>{scriptKeyName(in.event.keycode)};
       }},
      {"resize", {W::Size, W::Size}, 2, false, "WIDTH HEIGHT", "resizes the window's inside, in dialog units",
       [](ScriptPlay& p, const ScriptStep& s) {
         p.user.resize(p.window(), static_cast<int>(p.number(s, 0)), static_cast<int>(p.number(s, 1)));
       },
       [](const RecordedInput& in) -> Words {
         // A hidden window is sized by the window system, not by the user.
         if (in.event.code != rt::event::Sized || !in.event.size || !in.windowShown) return std::nullopt;
         return std::vector<std::string>{std::to_string(in.event.size->width), std::to_string(in.event.size->height)};
       }},
      {"close", {}, 0, false, "", "closes the current window",
       [](ScriptPlay& p, const ScriptStep&) { p.user.close(p.window()); },
       [](const RecordedInput& in) -> Words {
         return in.event.code == rt::event::CloseWindow ? Words(std::vector<std::string>{}) : std::nullopt;
       }},
      {"answer", {W::Button}, 1, false, "BUTTON", "waits for the next message box, prints it and answers it",
       [](ScriptPlay& p, const ScriptStep& s) { p.answer(s); }},
      {"post", {W::Code}, 1, false, "CODE", "posts an event to every open menu window",
       [](ScriptPlay& p, const ScriptStep& s) { p.post(s); },
       [](const RecordedInput& in) -> Words {
         if (in.event.code < rt::event::User) return std::nullopt;
         return std::vector<std::string>{std::to_string(in.event.code)};
       }},
      {"session", {W::Variable}, 1, true, "NAME...", "prints session variables",
       [](ScriptPlay& p, const ScriptStep& s) {
         for (const std::string& name : s.args) {
           p.out(rt::upper(name) + " = \"" + rt::toUtf8(*sessionVariable(name)) + "\"");
         }
       }},
      {"response", {}, 0, false, "", "waits until the last menu has ended and prints its GlobalResponse",
       [](ScriptPlay& p, const ScriptStep&) { p.response(); }},
      {"request", {}, 0, false, "", "prints the request the last menu was started with",
       [](ScriptPlay& p, const ScriptStep&) { p.request(); }},
      {"timeout", {W::Seconds}, 1, false, "SECONDS", "sets the bound of every later wait",
       [](ScriptPlay& p, const ScriptStep& s) { p.setTimeout(s); }},
  };
  return actions;
}

struct Range {
  long long least, most;
};

std::optional<Range> rangeOf(ScriptWord kind) {
  switch (kind) {
    case W::Control:
    case W::Size: return Range{1, 0x7FFF};
    case W::Row:
    case W::Nth:
    case W::Code: return Range{1, 0x7FFFFFFF};
    case W::Seconds: return Range{1, 3600};
    default: return std::nullopt;
  }
}

// A word a script reads back as the same text: quoted, unless it holds a quote.
bool quotable(const std::string& utf8) { return utf8.find('"') == std::string::npos; }

bool startsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

}  // namespace

std::span<const ScriptAction> scriptActions() { return table(); }

const ScriptAction* scriptAction(std::string_view name) {
  const auto& all = table();
  auto it = std::find_if(all.begin(), all.end(), [name](const ScriptAction& a) { return a.name == name; });
  return it == all.end() ? nullptr : &*it;
}

long long scriptWordNumber(const ScriptStep& step, std::size_t word, const std::string& where) {
  const auto& kinds = step.action->words;
  const ScriptWord kind = kinds.at(std::min(word, kinds.size() - 1));
  const std::optional<Range> range = rangeOf(kind);
  if (!range) throw std::logic_error(std::string(step.action->name) + ": that word is not a number");
  return scriptNumber(step, word, range->least, range->most, where);
}

std::optional<std::string> scriptLine(const ScriptAction& action, const std::vector<std::string>& words) {
  std::string line(action.name);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const ScriptWord kind = action.words.at(std::min(i, action.words.size() - 1));
    // A text, or a row by its text: quoted, since it may hold blanks; a row that
    // begins with a digit is a position.
    const bool text = kind == W::Text || (kind == W::Row && !startsWithDigit(words[i]));
    if (text && !quotable(words[i])) return std::nullopt;
    line += " " + (text ? "\"" + words[i] + "\"" : words[i]);
  }
  return line;
}

void printScriptActions(std::ostream& out) {
  std::size_t width = 0;
  auto usage = [](const ScriptAction& a) {
    return std::string(a.name) + (a.usage.empty() ? "" : " " + std::string(a.usage));
  };
  for (const ScriptAction& a : table()) width = std::max(width, usage(a).size());
  for (const ScriptAction& a : table()) {
    const std::string u = usage(a);
    out << "  " << u << std::string(width + 2 - u.size(), ' ') << a.does << '\n';
  }
}

}  // namespace host
