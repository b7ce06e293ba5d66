#include "rt/backend.hpp"

#include <mutex>
#include <utility>

#include "never_destroyed.hpp"

namespace rt {

void applyChange(WindowSnapshot& shown, const WindowChange& change) {
  static_cast<WindowState&>(shown) = change.window;
  for (const ControlChange& c : change.controls) {
    const auto at = static_cast<std::size_t>(c.state.field - 1);
    if (at < shown.controls.size()) shown.controls[at] = c.state;
  }
}

void Wakeup::wait(const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  while (!ready()) {
    woken_.wait(lock);
    wakes_.fetch_add(1, std::memory_order_relaxed);
  }
}

void Wakeup::notify() {
  // Taking the mutex orders this wake after the waiter's last look at ready(), so
  // a change made just before it is never missed.
  { std::lock_guard lock(mutex_); }
  woken_.notify_all();
}

Backend::Backend() = default;

Backend::~Backend() = default;

void Backend::waitUntil(Wakeup& wakeup, const std::function<bool()>& ready) { wakeup.wait(ready); }

void Backend::wake(Wakeup& wakeup) { wakeup.notify(); }

void Backend::endWaits() {}

namespace {

// No screen and no user: windows run, message boxes are closed unanswered.
class NullBackend final : public Backend {
 public:
  void opened(const std::shared_ptr<const WindowDef>&, const WindowSnapshot&) override {}
  void changed(const WindowChange&) override {}
  void closed(int) override {}
  int message(const MessageRequest&) override { return 0; }
};

struct InForce {
  std::mutex mutex;
  std::shared_ptr<Backend> backend = std::make_shared<NullBackend>();
};

InForce& inForce() {
  static detail::NeverDestroyed<InForce> instance;
  return instance.get();
}

}  // namespace

void setBackend(std::shared_ptr<Backend> backend) {
  if (!backend) backend = std::make_shared<NullBackend>();
  InForce& f = inForce();
  std::shared_ptr<Backend> previous;
  {
    std::lock_guard lock(f.mutex);
    previous = std::exchange(f.backend, std::move(backend));
  }
  // previous may be the last owner; it is destroyed here, outside the lock.
}

std::shared_ptr<Backend> backend() {
  InForce& f = inForce();
  std::lock_guard lock(f.mutex);
  return f.backend;
}

}  // namespace rt
