#include "window_tap.hpp"

#include "rt/text.hpp"

namespace host {

WindowTap::WindowTap(std::shared_ptr<rt::Backend> inner) : inner_(std::move(inner)) {}

void WindowTap::opened(const rt::WindowDef& def, const rt::WindowSnapshot& state) {
  {
    std::lock_guard lock(mutex_);
    windows_[state.id] = {def, state, true};
  }
  inner_->opened(def, state);
  if (auto o = observer()) o->windowOpened(state);
}

void WindowTap::changed(const rt::WindowChange& change) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(change.window.id); it != windows_.end()) rt::applyChange(it->second.state, change);
  }
  inner_->changed(change);
}

void WindowTap::closed(int windowId) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(windowId); it != windows_.end()) it->second.open = false;
  }
  inner_->closed(windowId);
  if (auto o = observer()) o->windowClosed(windowId);
}

int WindowTap::message(const rt::MessageRequest& request) {
  const int answer = inner_->message(request);
  if (auto o = observer()) o->answered(request, answer);
  return answer;
}

void WindowTap::waitUntil(rt::Wakeup& wakeup, const std::function<bool()>& ready) {
  inner_->waitUntil(wakeup, ready);
}

void WindowTap::wake(rt::Wakeup& wakeup) { inner_->wake(wakeup); }

void WindowTap::endWaits() { inner_->endWaits(); }

void WindowTap::setObserver(std::shared_ptr<Observer> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::shared_ptr<WindowTap::Observer> WindowTap::observer() const {
  std::lock_guard lock(mutex_);
  return observer_;
}

int WindowTap::field(int windowId, std::string_view use) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(windowId);
  return it == windows_.end() ? 0 : rt::fieldOf(it->second.def, use);
}

std::optional<rt::WindowDef> WindowTap::definition(int windowId) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(windowId);
  if (it == windows_.end()) return std::nullopt;
  return it->second.def;
}

std::optional<rt::WindowSnapshot> WindowTap::lastShown(int windowId) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(windowId);
  if (it == windows_.end()) return std::nullopt;
  return it->second.state;
}

std::vector<int> WindowTap::openOf(std::string_view label) const {
  std::lock_guard lock(mutex_);
  std::vector<int> out;
  for (const auto& [id, shown] : windows_) {
    if (shown.open && rt::sameTextNoCase(shown.state.label, label)) out.push_back(id);
  }
  return out;
}

bool WindowTap::openedBy(LONG thread) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, shown] : windows_) {
    if (shown.state.thread == thread) return true;
  }
  return false;
}

}  // namespace host
