#include "window_tap.hpp"

namespace host {

WindowTap::WindowTap(std::shared_ptr<rt::Backend> inner) : inner_(std::move(inner)) {}

void WindowTap::opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) {
  {
    std::lock_guard lock(mutex_);
    windows_.opened(def, state);
  }
  inner_->opened(def, state);
  if (auto o = observer()) o->windowOpened(state);
}

void WindowTap::changed(const rt::WindowChange& change) {
  {
    std::lock_guard lock(mutex_);
    windows_.changed(change);
  }
  inner_->changed(change);
}

void WindowTap::closed(int windowId) {
  {
    std::lock_guard lock(mutex_);
    windows_.closed(windowId);
  }
  inner_->closed(windowId);
  if (auto o = observer()) o->windowClosed(windowId);
}

int WindowTap::message(const rt::MessageRequest& request) {
  if (auto o = observer()) o->asking(request);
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
  return windows_.field(windowId, use);
}

std::shared_ptr<const rt::WindowDef> WindowTap::definition(int windowId) const {
  std::lock_guard lock(mutex_);
  const rt::ShownWindows::Shown* w = windows_.find(windowId);
  return w ? w->def : nullptr;
}

std::optional<rt::WindowSnapshot> WindowTap::lastShown(int windowId) const {
  std::lock_guard lock(mutex_);
  const rt::ShownWindows::Shown* w = windows_.find(windowId);
  if (!w) return std::nullopt;
  return w->state;
}

std::vector<int> WindowTap::openOf(std::string_view label) const {
  std::lock_guard lock(mutex_);
  return windows_.openOf(label);
}

}  // namespace host
