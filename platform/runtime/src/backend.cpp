#include "rt/backend.hpp"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "never_destroyed.hpp"

namespace rt {

struct Backend::Waiter {
  std::mutex mutex;
  std::condition_variable woken;
};

Backend::Backend() : waiter_(std::make_unique<Waiter>()) {}

Backend::~Backend() = default;

void Backend::waitUntil(const std::function<bool()>& ready) {
  std::unique_lock lock(waiter_->mutex);
  waiter_->woken.wait(lock, ready);
}

void Backend::wake() {
  // Taking the mutex orders this wake after a waiter's last look at ready(), so
  // a change made just before it is never missed.
  { std::lock_guard lock(waiter_->mutex); }
  waiter_->woken.notify_all();
}

namespace {

// No screen and no user: windows run, message boxes are closed unanswered.
class NullBackend final : public Backend {
 public:
  void opened(const WindowDef&, const WindowSnapshot&) override {}
  void changed(const WindowSnapshot&) override {}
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
