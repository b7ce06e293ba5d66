// Plays a script's steps as the user of the headless backend.
#include <optional>

#include "headless/headless.hpp"
#include "rt/text.hpp"
#include "rt/window.hpp"
#include "script.hpp"
#include "session_variables.hpp"
#include "window_tap.hpp"

namespace host {
namespace {

constexpr long long maxField = 0x7FFF;
constexpr long long maxRow = 0x7FFFFFFF;
constexpr auto menuPoll = std::chrono::milliseconds(50);

}  // namespace

struct ScriptPlayer::Impl {
  const MenuLauncher& launcher;
  std::function<void(const std::string&)> out;
  headless::ScriptedUser user;
  std::shared_ptr<WindowTap> tap;
  int current = 0;
  LONG lastMenu = 0;
  std::chrono::milliseconds timeout = headless::defaultTimeout;

  Impl(const MenuLauncher& l, std::function<void(const std::string&)> o) : launcher(l), out(std::move(o)) {
    tap = std::make_shared<WindowTap>(rt::backend());
    rt::setBackend(tap);
  }

  int window(const std::string& where) const {
    if (current == 0) throw ScriptError(where + ": no window yet (open or wait window first)");
    return current;
  }

  int field(const ScriptStep& s, const std::string& where) const {
    const std::string& name = s.args[0];
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
      return static_cast<int>(scriptNumber(s, 0, 1, maxField, where));
    }
    const int f = tap->field(window(where), rt::fromUtf8(name));
    if (f == 0) {
      throw ScriptError(where + ": window " + user.snapshot(window(where)).label + " has no control " + name);
    }
    return f;
  }

  LONG row(const ScriptStep& s, int f, const std::string& where) const {
    const auto& a = s.args;
    if (!a[1].empty() && a[1][0] >= '0' && a[1][0] <= '9') {
      return static_cast<LONG>(scriptNumber(s, 1, 1, maxRow, where));
    }
    long long nth = a.size() == 3 ? scriptNumber(s, 2, 1, maxRow, where) : 1;
    const rt::WindowSnapshot state = user.snapshot(window(where));
    if (f > static_cast<int>(state.controls.size())) throw ScriptError(where + ": no such control");
    const std::string wanted = rt::fromUtf8(a[1]);
    const auto& rows = state.controls[static_cast<std::size_t>(f - 1)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rt::sameText(rows[i].text, wanted) && --nth == 0) return static_cast<LONG>(i + 1);
    }
    throw ScriptError(where + ": no row \"" + a[1] + "\"");
  }

  std::string response(BYTE value) const { return "GlobalResponse " + std::to_string(value); }

  // Waits until the menu on that thread has opened its window or ended without
  // one; the response it left in that case.
  std::optional<BYTE> refusal(LONG thread, const std::string& where) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const std::optional<BYTE> ended = launcher.waitForEnd(thread, menuPoll);
      if (tap->openedBy(thread)) return std::nullopt;
      if (ended) return ended;
      if (std::chrono::steady_clock::now() >= deadline) {
        throw ScriptError(where + ": the menu neither opened its window nor ended within " +
                          std::to_string(timeout.count()) + " ms");
      }
    }
  }

  void open(bool refused, const std::string& where) {
    const LONG thread = launcher.open();
    if (thread == 0) throw ScriptError(where + ": the menu's thread could not be started");
    lastMenu = thread;
    const std::optional<BYTE> ended = refusal(thread, where);
    if (refused) {
      if (!ended) throw ScriptError(where + ": the menu was not refused: its window opened");
      out(response(*ended));
      return;
    }
    if (ended) {
      throw ScriptError(where + ": the menu was refused, " + response(*ended) + " (expect it with 'open refused')");
    }
    current = user.waitForWindow("P1$WINDOW", {}, timeout);
    user.waitIdle(current, timeout);
  }

  void use(const ScriptStep& s, const std::string& where) {
    const std::vector<int> open = tap->openOf(rt::fromUtf8(s.args[0]));
    if (open.empty()) throw ScriptError(where + ": no open window " + s.args[0]);
    if (s.args.size() == 1) {
      current = open.back();
      return;
    }
    const long long nth = scriptNumber(s, 1, 1, maxRow, where);
    if (nth > static_cast<long long>(open.size())) {
      throw ScriptError(where + ": " + std::to_string(open.size()) + " windows " + s.args[0] + " are open, not " +
                        std::to_string(nth));
    }
    current = open[static_cast<std::size_t>(nth - 1)];
  }

  void listAction(const ScriptStep& s, const std::string& where) {
    const std::string& c = s.command;
    const int f = field(s, where);
    const LONG r = row(s, f, where);
    if (c == "choose") user.choose(window(where), f, r);
    if (c == "select") user.selectRow(window(where), f, r);
    if (c == "accept") user.accept(window(where), f, r);
    if (c == "expand" || c == "collapse") user.setExpanded(window(where), f, r, c == "expand");
  }

  void step(const ScriptStep& s, const std::string& where) {
    const auto& a = s.args;
    const std::string& c = s.command;
    if (c == "open") {
      open(!a.empty(), where);
    } else if (c == "wait" && a[0] == "window") {
      current = user.waitForWindow(a.size() > 1 ? a[1] : std::string(), {}, timeout);
      user.waitIdle(current, timeout);
    } else if (c == "wait" && a[0] == "idle") {
      user.waitIdle(window(where), timeout);
    } else if (c == "wait") {
      user.waitForClose(window(where), timeout);
    } else if (c == "use") {
      use(s, where);
    } else if (c == "show") {
      out(headless::describe(user.snapshot(window(where))));
    } else if (c == "choose" || c == "select" || c == "accept" || c == "expand" || c == "collapse") {
      listAction(s, where);
    } else if (c == "clear") {
      user.clearSelection(window(where), field(s, where));
    } else if (c == "type") {
      user.typeAndAccept(window(where), field(s, where), rt::fromUtf8(a.size() > 1 ? a[1] : std::string()));
    } else if (c == "edit") {
      user.edit(window(where), field(s, where), rt::fromUtf8(a.size() > 1 ? a[1] : std::string()));
    } else if (c == "tick") {
      user.tick(window(where), field(s, where), a[1] == "on");
    } else if (c == "press") {
      user.press(window(where), field(s, where));
    } else if (c == "key") {
      user.pressKey(window(where), scriptKey(a[0]));
    } else if (c == "resize") {
      user.resize(window(where), static_cast<int>(scriptNumber(s, 0, 1, maxField, where)),
                  static_cast<int>(scriptNumber(s, 1, 1, maxField, where)));
    } else if (c == "close") {
      user.close(window(where));
    } else if (c == "answer") {
      const rt::MessageRequest asked = user.waitForMessage(timeout);
      out(headless::describe(asked));
      user.answerNextMessage(scriptButton(a[0]));
    } else if (c == "post") {
      if (postToMenus(static_cast<int>(scriptNumber(s, 0, 1, 0x7FFFFFFF, where))) == 0) {
        throw ScriptError(where + ": no menu window is open");
      }
    } else if (c == "session") {
      for (const std::string& name : a) out(rt::upper(name) + " = \"" + rt::toUtf8(*sessionVariable(name)) + "\"");
    } else if (c == "response") {
      if (lastMenu == 0) throw ScriptError(where + ": no menu was opened");
      const std::optional<BYTE> ended = launcher.waitForEnd(lastMenu, timeout);
      if (!ended) throw ScriptError(where + ": the menu has not ended (close it and wait closed first)");
      out(response(*ended));
    } else if (c == "timeout") {
      timeout = std::chrono::seconds(scriptNumber(s, 0, 1, 3600, where));
      user.backend().setAnswerTimeout(timeout);
    }
  }
};

ScriptPlayer::ScriptPlayer(const MenuLauncher& launcher, std::function<void(const std::string&)> out)
    : impl_(std::make_unique<Impl>(launcher, std::move(out))) {}

ScriptPlayer::~ScriptPlayer() = default;

void ScriptPlayer::play(const std::vector<ScriptStep>& steps, const std::string& name) {
  std::optional<ScriptError> failure;
  for (const ScriptStep& s : steps) {
    const std::string where = name + ":" + std::to_string(s.line);
    try {
      impl_->step(s, where);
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
  if (!failure && impl_->current != 0) {
    try {
      impl_->user.waitIdle(impl_->current, impl_->timeout);
    } catch (const headless::WaitTimeout& e) {
      failure = ScriptError(name + ": at the end: " + e.what());
    }
  }
  // The menus cannot end while a box waits for an answer.
  const std::vector<rt::MessageRequest> left = impl_->user.dismissMessages();
  if (failure) throw *failure;
  if (!left.empty()) {
    throw ScriptError(name + ": the script ended with a message box waiting for an answer (closed with none): " +
                      headless::describe(left.front()));
  }
}

}  // namespace host
