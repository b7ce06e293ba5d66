#include "rt/events.hpp"

#include <memory>
#include <utility>

namespace rt {
namespace {

// Only a pointer per thread: threads with 25000-byte stacks carve their static
// TLS out of that stack. The event itself is made on the first scope.
thread_local std::unique_ptr<Event> current;

const Event& noEvent() {
  static const Event none{};
  return none;
}

Event& currentSlot() {
  if (!current) current = std::make_unique<Event>();
  return *current;
}

}  // namespace

const Event& currentEvent() { return current ? *current : noEvent(); }

int EVENT() { return currentEvent().code; }
int FIELD() { return currentEvent().field; }
int ACCEPTED() {
  const Event& e = currentEvent();
  return e.code == event::Accepted ? e.field : 0;
}
int KEYCODE() { return currentEvent().keycode; }

// e is copied first: it may be the current event itself.
CurrentEventScope::CurrentEventScope(const Event& e) : saved_(std::exchange(currentSlot(), Event(e))) {}

CurrentEventScope::~CurrentEventScope() { currentSlot() = std::move(saved_); }

}  // namespace rt
