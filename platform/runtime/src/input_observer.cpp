#include "rt/input_observer.hpp"

#include <mutex>

#include "input_notify.hpp"
#include "never_destroyed.hpp"

namespace rt {
namespace {

struct ObserverSlot {
  std::mutex mutex;
  std::shared_ptr<InputObserver> observer;
};

ObserverSlot& slot() {
  static detail::NeverDestroyed<ObserverSlot> instance;
  return instance.get();
}

std::shared_ptr<InputObserver> inForce() {
  ObserverSlot& s = slot();
  std::lock_guard lock(s.mutex);
  return s.observer;
}

}  // namespace

InputObserver::~InputObserver() = default;

void InputObserver::edited(int, int, const std::string&) {}

void setInputObserver(std::shared_ptr<InputObserver> observer) {
  ObserverSlot& s = slot();
  std::lock_guard lock(s.mutex);
  s.observer = std::move(observer);
}

namespace detail {

void notifyPosted(int windowId, const Event& e) {
  if (auto o = inForce()) o->posted(windowId, e);
}

void notifyEdited(int windowId, int field, const std::string& value) {
  if (auto o = inForce()) o->edited(windowId, field, value);
}

}  // namespace detail
}  // namespace rt
