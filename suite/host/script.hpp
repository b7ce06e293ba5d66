#pragma once
// Script mode: one user action a line, replayed on the headless backend. The
// format is described in the README ("Scripts").
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "menu_launcher.hpp"

namespace host {

struct ScriptStep {
  int line = 0;
  std::string command;
  std::vector<std::string> args;
};

// A script that cannot be read or run: what() is "<file>:<line>: <what is wrong>".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks every line before anything runs.
std::vector<ScriptStep> parseScript(const std::string& path);
std::vector<ScriptStep> parseScriptText(const std::string& text, const std::string& name);

// Replays the steps as the user; out receives what "show" and "answer" print.
// Must be constructed before any window opens (it installs the headless backend).
class ScriptPlayer {
 public:
  ScriptPlayer(const MenuLauncher& launcher, std::function<void(const std::string&)> out);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  void play(const std::vector<ScriptStep>& steps, const std::string& name);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
