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

}  // namespace

InputObserver::~InputObserver() = default;

void setInputObserver(std::shared_ptr<InputObserver> observer) {
  ObserverSlot& s = slot();
  std::lock_guard lock(s.mutex);
  s.observer = std::move(observer);
}

namespace detail {

void notifyPosted(int windowId, const Event& e) {
  std::shared_ptr<InputObserver> observer;
  {
    ObserverSlot& s = slot();
    std::lock_guard lock(s.mutex);
    observer = s.observer;
  }
  if (observer) observer->posted(windowId, e);
}

}  // namespace detail
}  // namespace rt
