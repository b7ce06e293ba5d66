#pragma once
// Script mode: one user action a line, replayed on the headless backend. The
// format is described in the README ("Scripts").
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "input_error.hpp"
#include "menu_launcher.hpp"
#include "script_actions.hpp"

namespace host {

struct ScriptStep {
  int line = 0;
  std::string command;            // the action's name ("select", "wait idle")
  std::vector<std::string> args;  // the words after it
  const ScriptAction* action = nullptr;
};

// A script that cannot be read or run: what() is "<file>:<line>: <what is wrong>".
class ScriptError : public InputError {
 public:
  using InputError::InputError;
};

// The largest script file read.
inline constexpr std::size_t maxScriptBytes = 1024 * 1024;

// Reads and checks every line before anything runs. Only a regular file of at most
// maxScriptBytes is read; a UTF-8 byte order mark is skipped, CRLF is read as LF.
std::vector<ScriptStep> parseScript(const std::string& path);
std::vector<ScriptStep> parseScriptText(const std::string& text, const std::string& name);

// A whole number of a script: decimal, or hexadecimal after 0x, within [least, most].
// The same reading checks a line and runs it.
long long scriptNumber(const ScriptStep& step, std::size_t arg, long long least, long long most,
                       const std::string& where);
// The key code of a key name (Enter, Tab, Up, AltF12, Alt+F5, F1, a number), 0 when none.
int scriptKey(const std::string& name);
// The name a script gives a key code ("Enter", "AltF12", else the number).
std::string scriptKeyName(int code);
// The rt::button of an answer's name, -1 when none.
int scriptButton(const std::string& name);
// The name of a box's answer ("yes"; "none" for 0).
std::string scriptButtonName(int button);

// Replays the steps as the user; out receives what "show", "answer", "session" and
// "response" print. Must be constructed before any window opens (it installs the
// headless backend). What each action does is in script_actions.cpp.
class ScriptPlayer {
 public:
  ScriptPlayer(const MenuLauncher& launcher, std::function<void(const std::string&)> out);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Runs the steps; then closes any message box still waiting, so the menus can
  // end, and fails naming it when the steps left one open.
  void play(const std::vector<ScriptStep>& steps, const std::string& name);

 private:
  std::unique_ptr<ScriptPlay> play_;
};

}  // namespace host
