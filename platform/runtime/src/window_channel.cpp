#include "window_channel.hpp"

#include <utility>
#include <vector>

#include "input_notify.hpp"
#include "never_destroyed.hpp"
#include "rt/text.hpp"
#include "rt/window.hpp"

namespace rt {

WindowChannel::WindowChannel(int id, std::string label) : id_(id), label_(std::move(label)) {}

void WindowChannel::attach(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(mutex_);
  backend_ = std::move(backend);
}

std::shared_ptr<Backend> WindowChannel::backend() const {
  std::lock_guard lock(mutex_);
  return backend_ ? backend_ : rt::backend();
}

void WindowChannel::post(Event e) { post(std::span(&e, 1)); }

void WindowChannel::post(std::span<Event> events) {
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::Closed) return;
    for (Event& e : events) queue_.push_back(std::move(e));
  }
  // The owner may be waiting in the backend; wake it after the lock is gone.
  backend()->wake(wakeup_);
}

std::optional<Event> WindowChannel::take() {
  backend()->waitUntil(wakeup_, [this] {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() || state_ != State::Open) return true;
    if (!idle_) {
      idle_ = true;
      idleChanged_.notify_all();
    }
    return false;
  });
  std::lock_guard lock(mutex_);
  idle_ = false;
  if (state_ != State::Open) return std::nullopt;
  Event e = std::move(queue_.front());
  queue_.pop_front();
  return e;
}

bool WindowChannel::hasEvents() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

void WindowChannel::setOpen(bool open) {
  {
    std::lock_guard lock(mutex_);
    state_ = open ? State::Open : State::Closed;
    idle_ = false;
    if (!open) {
      queue_.clear();
      edits_.clear();
      firstVisible_.clear();
    }
  }
  idleChanged_.notify_all();
}

bool WindowChannel::waitIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return idleChanged_.wait_for(
      lock, timeout, [this] { return state_ != State::Open || (idle_ && queue_.empty()); });
}

void WindowChannel::reportEdit(int field, std::string value) {
  std::lock_guard lock(mutex_);
  if (state_ == State::Open) edits_[field] = std::move(value);
}

void WindowChannel::dropEdit(int field) {
  std::lock_guard lock(mutex_);
  edits_.erase(field);
}

std::map<int, std::string> WindowChannel::takeEdits() {
  std::lock_guard lock(mutex_);
  return std::exchange(edits_, {});
}

void WindowChannel::reportFirstVisible(int field, LONG row) {
  std::lock_guard lock(mutex_);
  if (state_ == State::Open) firstVisible_[field] = row;
}

std::optional<LONG> WindowChannel::reportedFirstVisible(int field) const {
  std::lock_guard lock(mutex_);
  auto it = firstVisible_.find(field);
  if (it == firstVisible_.end()) return std::nullopt;
  return it->second;
}

std::map<int, LONG> WindowChannel::takeFirstVisible() {
  std::lock_guard lock(mutex_);
  return std::exchange(firstVisible_, {});
}

void WindowChannel::setUnsaved(bool unsaved) {
  std::lock_guard lock(mutex_);
  unsaved_ = unsaved;
}

bool WindowChannel::unsaved() const {
  std::lock_guard lock(mutex_);
  return unsaved_;
}

namespace {

struct OpenWindows {
  std::mutex mutex;
  std::map<int, std::shared_ptr<WindowChannel>> byId;
  // While the process ends, a window that opens is told to close at once: its
  // thread may have been about to open it when the closing began.
  bool closingAll = false;
};

Event closeEvent() {
  Event close;
  close.code = event::CloseWindow;
  return close;
}

OpenWindows& openRegistry() {
  static detail::NeverDestroyed<OpenWindows> instance;
  return instance.get();
}

std::shared_ptr<WindowChannel> findOpen(int id) {
  OpenWindows& r = openRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.byId.find(id);
  return it == r.byId.end() ? nullptr : it->second;
}

}  // namespace

void registerOpenWindow(std::shared_ptr<WindowChannel> channel) {
  OpenWindows& r = openRegistry();
  bool closing = false;
  {
    std::lock_guard lock(r.mutex);
    closing = r.closingAll;
    r.byId[channel->id()] = channel;
  }
  // Posting wakes the backend: never under the registry's lock.
  if (closing) channel->post(closeEvent());
}

void beginClosingAll() {
  OpenWindows& r = openRegistry();
  std::vector<std::shared_ptr<WindowChannel>> open;
  {
    // The flag and the list under one lock: every window is told either here or
    // when it registers.
    std::lock_guard lock(r.mutex);
    r.closingAll = true;
    for (const auto& entry : r.byId) open.push_back(entry.second);
  }
  for (const auto& channel : open) channel->post(closeEvent());
}

void endClosingAll() {
  OpenWindows& r = openRegistry();
  std::lock_guard lock(r.mutex);
  r.closingAll = false;
}

bool closingAll() {
  OpenWindows& r = openRegistry();
  std::lock_guard lock(r.mutex);
  return r.closingAll;
}

void unregisterOpenWindow(int id) {
  OpenWindows& r = openRegistry();
  std::lock_guard lock(r.mutex);
  r.byId.erase(id);
}

bool postEvent(int windowId, Event e) { return postEvents(windowId, std::span(&e, 1)); }

bool postEvents(int windowId, std::span<Event> events) {
  auto channel = findOpen(windowId);
  if (!channel) return false;
  for (const Event& e : events) detail::notifyPosted(windowId, e);
  channel->post(events);
  return true;
}

std::uint64_t ownerWakes(int windowId) {
  auto channel = findOpen(windowId);
  return channel ? channel->wakes() : 0;
}

std::vector<int> openWindows(std::string_view label) {
  std::vector<int> ids;
  OpenWindows& r = openRegistry();
  std::lock_guard lock(r.mutex);
  for (const auto& [id, channel] : r.byId) {
    if (label.empty() || sameTextNoCase(channel->label(), label)) ids.push_back(id);
  }
  return ids;
}

std::vector<int> unsavedWindows() {
  std::vector<int> ids;
  OpenWindows& r = openRegistry();
  std::lock_guard lock(r.mutex);
  for (const auto& [id, channel] : r.byId) {
    if (channel->unsaved()) ids.push_back(id);
  }
  return ids;
}

void reportEdit(int windowId, int field, std::string value) {
  if (auto channel = findOpen(windowId)) {
    detail::notifyEdited(windowId, field, value);
    channel->reportEdit(field, std::move(value));
  }
}

bool waitWindowIdle(int windowId, std::chrono::milliseconds timeout) {
  auto channel = findOpen(windowId);
  return !channel || channel->waitIdle(timeout);
}

void reportFirstVisible(int windowId, int field, LONG row) {
  if (auto channel = findOpen(windowId)) channel->reportFirstVisible(field, row);
}

}  // namespace rt
