#include "script.hpp"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "headless/headless.hpp"
#include "rt/text.hpp"
#include "rt/window.hpp"

namespace host {
namespace {

struct Arity {
  std::size_t least, most;
};

const std::map<std::string, Arity>& commands() {
  static const std::map<std::string, Arity> known{
      {"open", {0, 0}},    {"wait", {1, 2}},     {"use", {1, 1}},     {"show", {0, 0}},
      {"choose", {2, 3}},  {"select", {2, 3}},   {"expand", {2, 3}},  {"collapse", {2, 3}},
      {"type", {1, 2}},    {"tick", {2, 2}},     {"press", {1, 1}},   {"key", {1, 1}},
      {"resize", {2, 2}},  {"close", {0, 0}},    {"answer", {1, 1}},  {"post", {1, 1}},
  };
  return known;
}

// Blank-separated words; a word in double quotes may hold blanks ("" is empty).
std::vector<std::string> words(const std::string& line, const std::string& where) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw ScriptError(where + ": a quote is not closed");
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

bool number(const std::string& text, long& out) {
  if (text.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stol(text, &used, 0);
  } catch (const std::exception&) {
    return false;
  }
  return used == text.size();
}

int keyCode(const std::string& name) {
  std::string k = rt::upper(name);
  std::erase(k, '+');
  long n = 0;
  if (number(name, n)) return static_cast<int>(n);
  if (k == "ENTER") return rt::key::Enter;
  int alt = 0;
  if (k.starts_with("ALT")) {
    alt = rt::key::Alt;
    k = k.substr(3);
  }
  if (k.size() >= 2 && k[0] == 'F' && number(k.substr(1), n) && n >= 1 && n <= 12) {
    return alt + 0x70 + static_cast<int>(n - 1);
  }
  return 0;
}

int buttonOf(const std::string& name) {
  static const std::map<std::string, int> buttons{
      {"OK", rt::button::Ok},         {"YES", rt::button::Yes},     {"NO", rt::button::No},
      {"ABORT", rt::button::Abort},   {"RETRY", rt::button::Retry}, {"IGNORE", rt::button::Ignore},
      {"CANCEL", rt::button::Cancel}, {"HELP", rt::button::Help},   {"NONE", 0}};
  auto it = buttons.find(rt::upper(name));
  return it == buttons.end() ? -1 : it->second;
}

void check(const ScriptStep& step, const std::string& where) {
  const auto& a = step.args;
  auto fail = [&](const std::string& what) { throw ScriptError(where + ": " + step.command + ": " + what); };
  if (step.command == "wait" && a[0] != "window" && a[0] != "idle" && a[0] != "closed") {
    fail("wait for 'window [LABEL]', 'idle' or 'closed'");
  }
  if (step.command == "wait" && a[0] != "window" && a.size() > 1) fail("too many words");
  if (step.command == "tick" && a[1] != "on" && a[1] != "off") fail("tick CONTROL on|off");
  if (step.command == "key" && keyCode(a[0]) == 0) fail("unknown key '" + a[0] + "'");
  if (step.command == "answer" && buttonOf(a[0]) < 0) fail("unknown button '" + a[0] + "'");
  long n = 0;
  if (step.command == "resize" && (!number(a[0], n) || !number(a[1], n))) fail("resize WIDTH HEIGHT");
  if (step.command == "post" && !number(a[0], n)) fail("post EVENT-NUMBER");
  if ((step.command == "choose" || step.command == "select" || step.command == "expand" ||
       step.command == "collapse") && a.size() == 3 && (a[2].size() < 2 || a[2][0] != '#' || !number(a[2].substr(1), n))) {
    fail("the third word picks the nth row of that text: #N");
  }
}

// Records the control names of every window opened, so a script may name them.
class DefinitionTap : public rt::Backend {
 public:
  explicit DefinitionTap(std::shared_ptr<rt::Backend> inner) : inner_(std::move(inner)) {}
  void opened(const rt::WindowDef& def, const rt::WindowSnapshot& state) override {
    {
      std::lock_guard lock(mutex_);
      auto& uses = uses_[def.label];
      uses.clear();
      for (const rt::ControlDef& c : def.controls) uses.push_back(c.use);
    }
    inner_->opened(def, state);
  }
  void changed(const rt::WindowChange& change) override { inner_->changed(change); }
  void closed(int windowId) override { inner_->closed(windowId); }
  int message(const rt::MessageRequest& request) override { return inner_->message(request); }
  void waitUntil(rt::Wakeup& wakeup, const std::function<bool()>& ready) override {
    inner_->waitUntil(wakeup, ready);
  }
  void wake(rt::Wakeup& wakeup) override { inner_->wake(wakeup); }

  int field(const std::string& label, const std::string& use) const {
    std::lock_guard lock(mutex_);
    auto it = uses_.find(label);
    if (it == uses_.end()) return 0;
    for (std::size_t i = 0; i < it->second.size(); ++i) {
      if (rt::sameTextNoCase(it->second[i], use)) return static_cast<int>(i + 1);
    }
    return 0;
  }

 private:
  std::shared_ptr<rt::Backend> inner_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::string>> uses_;
};

}  // namespace

std::vector<ScriptStep> parseScriptText(const std::string& text, const std::string& name) {
  std::vector<ScriptStep> steps;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = name + ":" + std::to_string(number);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> w = words(line, where);
    ScriptStep step{number, w.front(), {w.begin() + 1, w.end()}};
    const auto known = commands().find(step.command);
    if (known == commands().end()) throw ScriptError(where + ": unknown action '" + step.command + "'");
    if (step.args.size() < known->second.least || step.args.size() > known->second.most) {
      throw ScriptError(where + ": " + step.command + ": wrong number of words");
    }
    check(step, where);
    steps.push_back(std::move(step));
  }
  return steps;
}

std::vector<ScriptStep> parseScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parseScriptText(text.str(), path);
}

struct ScriptPlayer::Impl {
  const MenuLauncher& launcher;
  std::function<void(const std::string&)> out;
  headless::ScriptedUser user;
  std::shared_ptr<DefinitionTap> tap;
  int current = 0;

  Impl(const MenuLauncher& l, std::function<void(const std::string&)> o) : launcher(l), out(std::move(o)) {
    tap = std::make_shared<DefinitionTap>(rt::backend());
    rt::setBackend(tap);
  }

  int window(const std::string& where) const {
    if (current == 0) throw ScriptError(where + ": no window yet (open or wait window first)");
    return current;
  }

  int field(const std::string& name, const std::string& where) const {
    long n = 0;
    if (number(name, n)) return static_cast<int>(n);
    const std::string label = user.snapshot(window(where)).label;
    const int f = tap->field(label, rt::fromUtf8(name));
    if (f == 0) throw ScriptError(where + ": window " + label + " has no control " + name);
    return f;
  }

  LONG row(int f, const std::vector<std::string>& a, const std::string& where) const {
    long n = 0;
    if (number(a[1], n)) return static_cast<LONG>(n);
    long nth = 1;
    if (a.size() == 3) number(a[2].substr(1), nth);
    const rt::WindowSnapshot state = user.snapshot(window(where));
    if (f < 1 || static_cast<std::size_t>(f) > state.controls.size()) throw ScriptError(where + ": no such control");
    const std::string wanted = rt::fromUtf8(a[1]);
    const auto& rows = state.controls[static_cast<std::size_t>(f - 1)].rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rt::sameText(rows[i].text, wanted) && --nth == 0) return static_cast<LONG>(i + 1);
    }
    throw ScriptError(where + ": no row \"" + a[1] + "\"");
  }

  void step(const ScriptStep& s, const std::string& where) {
    const auto& a = s.args;
    const std::string& c = s.command;
    if (c == "open") {
      if (launcher.open() == 0) throw ScriptError(where + ": the menu's thread could not be started");
      current = user.waitForWindow("P1$WINDOW");
      user.waitIdle(current);
    } else if (c == "wait" && a[0] == "window") {
      current = user.waitForWindow(a.size() > 1 ? a[1] : std::string());
      user.waitIdle(current);
    } else if (c == "wait" && a[0] == "idle") {
      user.waitIdle(window(where));
    } else if (c == "wait") {
      user.waitForClose(window(where));
    } else if (c == "use") {
      const std::vector<int> open = rt::openWindows(a[0]);
      if (open.empty()) throw ScriptError(where + ": no open window " + a[0]);
      current = open.back();
    } else if (c == "show") {
      out(headless::describe(user.snapshot(window(where))));
    } else if (c == "choose" || c == "select" || c == "expand" || c == "collapse") {
      const int f = field(a[0], where);
      const LONG r = row(f, a, where);
      if (c == "choose") user.choose(window(where), f, r);
      if (c == "select") user.selectRow(window(where), f, r);
      if (c == "expand" || c == "collapse") user.setExpanded(window(where), f, r, c == "expand");
    } else if (c == "type") {
      user.typeAndAccept(window(where), field(a[0], where), rt::fromUtf8(a.size() > 1 ? a[1] : std::string()));
    } else if (c == "tick") {
      user.tick(window(where), field(a[0], where), a[1] == "on");
    } else if (c == "press") {
      user.press(window(where), field(a[0], where));
    } else if (c == "key") {
      user.pressKey(window(where), keyCode(a[0]));
    } else if (c == "resize") {
      user.resize(window(where), std::stoi(a[0]), std::stoi(a[1]));
    } else if (c == "close") {
      user.close(window(where));
    } else if (c == "answer") {
      const rt::MessageRequest asked = user.waitForMessage();
      out(headless::describe(asked));
      user.answerNextMessage(buttonOf(a[0]));
    } else if (c == "post") {
      postToMenus(std::stoi(a[0], nullptr, 0));
    }
  }
};

ScriptPlayer::ScriptPlayer(const MenuLauncher& launcher, std::function<void(const std::string&)> out)
    : impl_(std::make_unique<Impl>(launcher, std::move(out))) {}

ScriptPlayer::~ScriptPlayer() = default;

void ScriptPlayer::play(const std::vector<ScriptStep>& steps, const std::string& name) {
  for (const ScriptStep& s : steps) {
    const std::string where = name + ":" + std::to_string(s.line);
    try {
      impl_->step(s, where);
    } catch (const headless::WaitTimeout& timeout) {
      throw ScriptError(where + ": " + timeout.what());
    }
  }
}

}  // namespace host
