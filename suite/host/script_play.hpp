#pragma once
// What the script player keeps while it plays, and the steps that take more than
// a line of the action table (script_actions.cpp).
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "headless/headless.hpp"
#include "menu_launcher.hpp"
#include "script.hpp"

namespace host {

class ScriptPlay {
 public:
  ScriptPlay(const MenuLauncher& launcher, std::function<void(const std::string&)> out);

  // Runs one step; where names its file and line in errors.
  void step(const ScriptStep& s, const std::string& where);

  // The current window; an error when there is none yet.
  int window() const;
  // The control named by the step's first word.
  int field(const ScriptStep& s) const;
  // The row of control f named by the step's second word (and #N after it).
  LONG row(const ScriptStep& s, int f) const;
  long long number(const ScriptStep& s, std::size_t word) const { return scriptWordNumber(s, word, where_); }
  [[noreturn]] void fail(const std::string& what) const;

  void open(bool refused);
  void waitWindow(const ScriptStep& s);
  void use(const ScriptStep& s);
  void answer(const ScriptStep& s);
  void post(const ScriptStep& s);
  void response();
  void request();
  void setTimeout(const ScriptStep& s);

  const MenuLauncher& launcher;
  const std::function<void(const std::string&)> out;
  headless::ScriptedUser user;
  int current = 0;
  LONG lastMenu = 0;
  std::chrono::milliseconds timeout = headless::defaultTimeout;

 private:
  // Waits until the menu on that thread has opened its window or ended without
  // one; the response it left in that case.
  std::optional<BYTE> refusal(LONG thread) const;

  std::string where_;
};

}  // namespace host
