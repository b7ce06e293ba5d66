#pragma once
// The part of a window that other threads reach: its event queue, whether its
// owner is idle, and what a view reported that the owner has not taken yet.
// Everything here is guarded by one mutex; the window model itself is not.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rt/backend.hpp"
#include "rt/events.hpp"

namespace rt {

class WindowChannel {
 public:
  WindowChannel(int id, std::string label);

  int id() const { return id_; }
  const std::string& label() const { return label_; }

  // The backend the window talks to, fixed when it opens.
  void attach(std::shared_ptr<Backend> backend);
  std::shared_ptr<Backend> backend() const;

  // Any thread. Events posted before the window opens wait for it; events posted
  // after it closed are dropped.
  void post(Event e);
  // Queues events together, in order: a waiting owner is woken once for all.
  void post(std::span<Event> events);
  // Owner: waits through the backend for the next event and takes it off the
  // queue; nullopt once the window is closed.
  std::optional<Event> take();
  bool hasEvents() const;
  // Any thread: how many times the owner was woken while it waited for an event.
  std::uint64_t wakes() const { return wakeup_.wakes(); }

  // Owner: the window opened again or closed; wakes whoever waits for idle.
  void setOpen(bool open);
  // Any thread: true once the owner waits with nothing queued, or the window is
  // not open.
  bool waitIdle(std::chrono::milliseconds timeout) const;

  // A view's edit of a control not yet accepted (any thread).
  void reportEdit(int field, std::string value);
  void dropEdit(int field);
  std::map<int, std::string> takeEdits();

  // Whether the owner holds changes not yet saved (any thread).
  void setUnsaved(bool unsaved);
  bool unsaved() const;

  // A view's first visible row of a list (any thread).
  void reportFirstVisible(int field, LONG row);
  std::optional<LONG> reportedFirstVisible(int field) const;
  std::map<int, LONG> takeFirstVisible();

 private:
  const int id_;
  const std::string label_;
  mutable std::mutex mutex_;
  mutable std::condition_variable idleChanged_;
  Wakeup wakeup_;  // the owner waits on it for the next event
  std::shared_ptr<Backend> backend_;
  std::deque<Event> queue_;
  enum class State { Created, Open, Closed } state_ = State::Created;
  bool idle_ = false;
  bool unsaved_ = false;
  std::map<int, std::string> edits_;
  std::map<int, LONG> firstVisible_;
};

// The process-wide registry of open windows.
void registerOpenWindow(std::shared_ptr<WindowChannel> channel);
void unregisterOpenWindow(int id);
// From beginClosingAll to endClosingAll every open window, and every window that
// opens meanwhile, is asked to close.
void beginClosingAll();
void endClosingAll();
bool closingAll();

}  // namespace rt
