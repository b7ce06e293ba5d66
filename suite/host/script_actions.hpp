#pragma once
// Every action a script can hold, in one table: the words it takes and how the
// reader checks them, what the player does with it, and which input of window
// mode the recorder writes as it. A new action is one entry of the table.
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rt/definition.hpp"
#include "rt/events.hpp"

namespace host {

struct ScriptStep;
class ScriptPlay;

// What a word of an action stands for. The reader checks each before anything runs.
enum class ScriptWord {
  Control,   // a control's name, or its field number (1..32767)
  Row,       // a row's text, or its position (a word that begins with a digit)
  Nth,       // #N: the Nth row or window of that text or label
  Text,      // UTF-8 text that Windows-1252 holds
  Label,     // a window's label
  Key,       // a key's name or code
  Button,    // a message box's answer
  OnOff,     // on or off
  Size,      // dialog units (1..32767)
  Code,      // an event code (1..2147483647)
  Seconds,   // 1..3600
  Variable,  // a session variable a script may print
};

// One input of window mode, as the recorder hands it to the table.
struct RecordedInput {
  const rt::Event& event;
  bool windowShown = false;                 // the window as last shown is not hidden
  const rt::ControlDef* control = nullptr;  // the event's control, when it names one
  std::string controlWord;                  // how a script names that control
  // How a script names a row of that control: its text (and #N), or its position.
  std::function<std::vector<std::string>(LONG)> rowWords;
};

struct ScriptAction {
  std::string_view name;  // the words that pick the action: "select", "wait idle"
  std::vector<ScriptWord> words;
  std::size_t required = 0;  // the first words that must be given; the rest may be left off
  bool repeats = false;      // the last word may be given any number of times
  std::string_view usage;    // the words as --help shows them
  std::string_view does;
  void (*run)(ScriptPlay&, const ScriptStep&) = nullptr;
  // The words of this action for an input of window mode; nothing when the input
  // is not this action. Actions the recorder writes by itself have none.
  std::optional<std::vector<std::string>> (*record)(const RecordedInput&) = nullptr;
};

std::span<const ScriptAction> scriptActions();
// The action of that name ("wait idle"); nullptr when none.
const ScriptAction* scriptAction(std::string_view name);

// The line that replays an action with these words (texts quoted); nothing when a
// text cannot be written so (it holds a quote).
std::optional<std::string> scriptLine(const ScriptAction& action, const std::vector<std::string>& words);

// The number of the step's word, within the range of the word's kind.
long long scriptWordNumber(const ScriptStep& step, std::size_t word, const std::string& where);

// The actions, one line each, as --help lists them.
void printScriptActions(std::ostream& out);

}  // namespace host
