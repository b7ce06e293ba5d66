#include <stdexcept>
#include <string>

#include "headless/headless.hpp"
#include "headless_impl.hpp"
#include "rt/text.hpp"
#include "rt/window.hpp"

namespace headless {
namespace {

std::string ms(std::chrono::milliseconds t) { return std::to_string(t.count()) + " ms"; }

// Every window of the backend as text, for the message of a failed wait.
std::string shownWindows(const HeadlessBackend::Impl& d) {
  std::string out;
  for (const auto& [id, shown] : d.windows) {
    if (shown.open) out += "\n" + describe(shown.state);
  }
  return out.empty() ? "\n(no window open)" : out;
}

rt::Event eventOf(int code, int field, LONG position = 0) {
  rt::Event e;
  e.code = code;
  e.field = field;
  e.position = position;
  return e;
}

}  // namespace

ScriptedUser::ScriptedUser() : backend_(std::make_shared<HeadlessBackend>()) {
  rt::setBackend(backend_);
}

ScriptedUser::~ScriptedUser() { rt::setBackend(nullptr); }

HeadlessBackend& ScriptedUser::backend() { return *backend_; }

int ScriptedUser::waitForWindow(std::string_view label, std::string_view title,
                                std::chrono::milliseconds timeout, bool fresh) {
  auto& d = backend_->impl();
  std::unique_lock lock(d.mutex);
  std::set<int>& taken = d.taken[rt::upper(rt::clip(label))];
  int found = 0;
  auto match = [&] {
    for (const auto& [id, shown] : d.windows) {
      if (!shown.open || (fresh && taken.count(id) != 0)) continue;
      if (!label.empty() && !rt::sameTextNoCase(shown.state.label, label)) continue;
      if (!title.empty() && !rt::sameText(shown.state.title, title)) continue;
      found = id;
      return true;
    }
    return false;
  };
  if (!d.changed.wait_for(lock, timeout, match)) {
    throw WaitTimeout("no " + std::string(fresh ? "new " : "") + "window" +
                      (label.empty() ? "" : " " + std::string(label)) +
                      (title.empty() ? "" : " titled \"" + std::string(title) + "\"") +
                      " opened within " + ms(timeout) + shownWindows(d));
  }
  taken.insert(found);
  return found;
}

void ScriptedUser::waitForClose(int windowId, std::chrono::milliseconds timeout) {
  auto& d = backend_->impl();
  std::unique_lock lock(d.mutex);
  auto closed = [&] {
    auto it = d.windows.find(windowId);
    return it != d.windows.end() && !it->second.open;
  };
  if (!d.changed.wait_for(lock, timeout, closed)) {
    throw WaitTimeout("window " + std::to_string(windowId) + " did not close within " +
                      ms(timeout) + shownWindows(d));
  }
}

void ScriptedUser::waitIdle(int windowId, std::chrono::milliseconds timeout) {
  if (rt::waitWindowIdle(windowId, timeout)) return;
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  throw WaitTimeout("window " + std::to_string(windowId) +
                    " did not become idle (its thread kept busy or blocked) within " + ms(timeout) +
                    shownWindows(d));
}

bool ScriptedUser::isOpen(int windowId) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  auto it = d.windows.find(windowId);
  return it != d.windows.end() && it->second.open;
}

rt::WindowSnapshot ScriptedUser::snapshot(int windowId) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  auto it = d.windows.find(windowId);
  if (it == d.windows.end()) {
    throw std::out_of_range("window " + std::to_string(windowId) + " was never shown");
  }
  return it->second.state;
}

void ScriptedUser::post(int windowId, rt::Event e) {
  if (!rt::postEvent(windowId, std::move(e))) {
    throw std::runtime_error("window " + std::to_string(windowId) + " is not open");
  }
}

void ScriptedUser::choose(int windowId, int field, LONG pos) {
  post(windowId, eventOf(rt::event::NewSelection, field, pos));
  post(windowId, eventOf(rt::event::Accepted, field, pos));
}

void ScriptedUser::selectRow(int windowId, int field, LONG pos) {
  post(windowId, eventOf(rt::event::NewSelection, field, pos));
}

void ScriptedUser::typeAndAccept(int windowId, int field, std::string_view text) {
  rt::reportEdit(windowId, field, std::string(text));
  rt::Event e = eventOf(rt::event::Accepted, field);
  e.value = std::string(text);
  post(windowId, std::move(e));
}

void ScriptedUser::tick(int windowId, int field, bool on) {
  std::string value = on ? "1" : "0";
  {
    // A check box stores the values its definition gives it.
    auto& d = backend_->impl();
    std::lock_guard lock(d.mutex);
    auto it = d.windows.find(windowId);
    if (it != d.windows.end() && field >= 1 &&
        field <= static_cast<int>(it->second.def.controls.size())) {
      const rt::ControlDef& c = it->second.def.controls[static_cast<std::size_t>(field - 1)];
      value = on ? c.trueValue : c.falseValue;
    }
  }
  rt::Event e = eventOf(rt::event::Accepted, field);
  e.value = std::move(value);
  post(windowId, std::move(e));
}

void ScriptedUser::press(int windowId, int field) {
  post(windowId, eventOf(rt::event::Accepted, field));
}

void ScriptedUser::pressKey(int windowId, int keycode) {
  rt::Event e = eventOf(rt::event::PressedKey, snapshot(windowId).focus);
  e.keycode = keycode;
  post(windowId, std::move(e));
}

void ScriptedUser::setExpanded(int windowId, int field, LONG pos, bool expanded) {
  post(windowId, eventOf(expanded ? rt::event::Expanded : rt::event::Contracted, field, pos));
}

void ScriptedUser::resize(int windowId, int width, int height) {
  rt::Event e = eventOf(rt::event::Sized, 0);
  e.size = rt::Size{width, height};
  post(windowId, std::move(e));
}

void ScriptedUser::close(int windowId) { post(windowId, eventOf(rt::event::CloseWindow, 0)); }

void ScriptedUser::answerNextMessage(int button) {
  auto& d = backend_->impl();
  {
    std::lock_guard lock(d.mutex);
    d.answers.push_back(button);
  }
  d.changed.notify_all();
}

rt::MessageRequest ScriptedUser::waitForMessage(std::chrono::milliseconds timeout) {
  auto& d = backend_->impl();
  std::unique_lock lock(d.mutex);
  if (!d.changed.wait_for(lock, timeout, [&] { return !d.showing.empty(); })) {
    throw WaitTimeout("no message box appeared within " + ms(timeout) + shownWindows(d));
  }
  return d.showing.front().request;
}

std::vector<MessageSeen> ScriptedUser::messages() const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  return d.answered;
}

}  // namespace headless
