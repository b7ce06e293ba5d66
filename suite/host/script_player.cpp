// Plays a script's steps as the user of the headless backend.
#include <optional>

#include "rt/text.hpp"
#include "rt/window.hpp"
#include "script_play.hpp"
#include "suite/contract.hpp"

namespace host {
namespace {

constexpr auto menuPoll = std::chrono::milliseconds(50);

bool startsWithDigit(const std::string& word) { return !word.empty() && word[0] >= '0' && word[0] <= '9'; }

std::string responseLine(BYTE value) { return "GlobalResponse " + std::to_string(value); }

}  // namespace

ScriptPlay::ScriptPlay(const MenuLauncher& l, std::function<void(const std::string&)> o)
    : launcher(l), out(std::move(o)) {}

void ScriptPlay::step(const ScriptStep& s, const std::string& where) {
  where_ = where;
  s.action->run(*this, s);
}

void ScriptPlay::fail(const std::string& what) const { throw ScriptError(where_ + ": " + what); }

int ScriptPlay::window() const {
  if (current == 0) fail("no window yet (open or wait window first)");
  return current;
}

int ScriptPlay::field(const ScriptStep& s) const {
  const std::string& name = s.args[0];
  if (startsWithDigit(name)) return static_cast<int>(number(s, 0));
  const int f = user.field(window(), rt::fromUtf8(name));
  if (f == 0) fail("window " + user.snapshot(window()).label + " has no control " + name);
  return f;
}

LONG ScriptPlay::row(const ScriptStep& s, int f) const {
  const auto& a = s.args;
  if (startsWithDigit(a[1])) return static_cast<LONG>(number(s, 1));
  long long nth = a.size() == 3 ? number(s, 2) : 1;
  const rt::WindowSnapshot state = user.snapshot(window());
  if (f > static_cast<int>(state.controls.size())) fail("no such control");
  const std::string wanted = rt::fromUtf8(a[1]);
  const auto& rows = state.controls[static_cast<std::size_t>(f - 1)].rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rt::sameText(rows[i].text, wanted) && --nth == 0) return static_cast<LONG>(i + 1);
  }
  fail("no row \"" + a[1] + "\"");
}

std::optional<BYTE> ScriptPlay::refusal(LONG thread) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const std::optional<BYTE> ended = launcher.waitForEnd(thread, menuPoll);
    if (user.openedBy(thread)) return std::nullopt;
    if (ended) return ended;
    if (std::chrono::steady_clock::now() >= deadline) {
      fail("the menu neither opened its window nor ended within " + std::to_string(timeout.count()) + " ms");
    }
  }
}

void ScriptPlay::open(bool refused) {
  const LONG thread = launcher.open();
  if (thread == 0) fail("the menu's thread could not be started");
  lastMenu = thread;
  const std::optional<BYTE> ended = refusal(thread);
  if (refused) {
    if (!ended) fail("the menu was not refused: its window opened");
    out(responseLine(*ended));
    return;
  }
  if (ended) fail("the menu was refused, " + responseLine(*ended) + " (expect it with 'open refused')");
  current = user.waitForWindow(contract::menuWindowLabel, {}, timeout);
  user.waitIdle(current, timeout);
}

void ScriptPlay::waitWindow(const ScriptStep& s) {
  current = user.waitForWindow(s.args.empty() ? std::string() : s.args[0], {}, timeout);
  user.waitIdle(current, timeout);
}

void ScriptPlay::use(const ScriptStep& s) {
  const std::vector<int> open = user.openOf(rt::fromUtf8(s.args[0]));
  if (open.empty()) fail("no open window " + s.args[0]);
  if (s.args.size() == 1) {
    current = open.back();
    return;
  }
  const long long nth = number(s, 1);
  if (nth > static_cast<long long>(open.size())) {
    fail(std::to_string(open.size()) + " windows " + s.args[0] + " are open, not " + std::to_string(nth));
  }
  current = open[static_cast<std::size_t>(nth - 1)];
}

void ScriptPlay::answer(const ScriptStep& s) {
  const rt::MessageRequest asked = user.waitForMessage(timeout);
  out(headless::describe(asked));
  user.answerNextMessage(scriptButton(s.args[0]));
}

void ScriptPlay::post(const ScriptStep& s) {
  if (postToMenus(static_cast<int>(number(s, 0))) == 0) fail("no menu window is open");
}

void ScriptPlay::response() {
  if (lastMenu == 0) fail("no menu was opened");
  const std::optional<BYTE> ended = launcher.waitForEnd(lastMenu, timeout);
  if (!ended) fail("the menu has not ended (close it and wait closed first)");
  out(responseLine(*ended));
}

void ScriptPlay::request() {
  const std::optional<BYTE> asked = lastMenu == 0 ? std::nullopt : launcher.requestOf(lastMenu);
  if (!asked) fail("no menu was opened");
  out("Request " + std::to_string(*asked));
}

void ScriptPlay::setTimeout(const ScriptStep& s) {
  timeout = std::chrono::seconds(number(s, 0));
  user.backend().setAnswerTimeout(timeout);
}

ScriptPlayer::ScriptPlayer(const MenuLauncher& launcher, std::function<void(const std::string&)> out)
    : play_(std::make_unique<ScriptPlay>(launcher, std::move(out))) {}

ScriptPlayer::~ScriptPlayer() = default;

void ScriptPlayer::play(const std::vector<ScriptStep>& steps, const std::string& name) {
  std::optional<ScriptError> failure;
  for (const ScriptStep& s : steps) {
    const std::string where = name + ":" + std::to_string(s.line);
    try {
      play_->step(s, where);
    } catch (const ScriptError& e) {
      failure = e;
    } catch (const headless::WaitTimeout& e) {
      failure = ScriptError(where + ": " + e.what());
    } catch (const headless::ActionRefused& e) {
      failure = ScriptError(where + ": " + s.command + ": " + e.what());
    } catch (const std::runtime_error& e) {  // the window closed under the step
      failure = ScriptError(where + ": " + s.command + ": " + e.what());
    }
    if (failure) break;
  }
  // A box the last steps brought up is named, not answered behind the script's back.
  if (!failure && play_->current != 0) {
    try {
      play_->user.waitIdle(play_->current, play_->timeout);
    } catch (const headless::WaitTimeout& e) {
      failure = ScriptError(name + ": at the end: " + e.what());
    }
  }
  // The menus cannot end while a box waits for an answer.
  const std::vector<rt::MessageRequest> left = play_->user.dismissMessages();
  if (failure) throw *failure;
  if (!left.empty()) {
    throw ScriptError(name + ": the script ended with a message box waiting for an answer (closed with none): " +
                      headless::describe(left.front()));
  }
}

}  // namespace host
