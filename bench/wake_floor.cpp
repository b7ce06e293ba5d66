/*
 * Times a handoff between threads: the waiter takes a post and starts a detached thread, whose
 * clock stamp ends the caller's spin. The stamp is shared by the whole process, so calls to time()
 * must not overlap.
 */
#include "wake_floor.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
std::atomic<Clock::rep> entered{0};

void* firstLine(void*) {
  entered.store(Clock::now().time_since_epoch().count());
  return nullptr;
}

}  // namespace

WakeAndStart::WakeAndStart(std::size_t stack) {
  pthread_attr_init(&attr_);
  pthread_attr_setstacksize(&attr_, stack);
  pthread_attr_setdetachstate(&attr_, PTHREAD_CREATE_DETACHED);
  // Started last: the waiter reads attr_ for each thread it creates.
  waiter_ = std::thread([this] { waitForPosts(); });
}

WakeAndStart::~WakeAndStart() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  posted_.notify_one();
  waiter_.join();
  // Only after the join, when no pthread_create can still be reading attr_.
  pthread_attr_destroy(&attr_);
}

void WakeAndStart::waitForPosts() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate catches a post or stop made before this wait began, whose notify woke nobody.
    posted_.wait(lock, [this] { return pending_ || stop_; });
    if (stop_) return;
    pending_ = false;
    pthread_t id{};
    if (pthread_create(&id, &attr_, &firstLine, nullptr) != 0) std::abort();
  }
}

double WakeAndStart::time() {
  // Zero means not yet entered; clearing after the post could erase the new stamp and spin
  // forever.
  entered.store(0);
  const auto begin = Clock::now();
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  posted_.notify_one();
  Clock::rep at = 0;
  while ((at = entered.load()) == 0) std::this_thread::yield();
  return std::chrono::duration<double>(Clock::duration(at) - begin.time_since_epoch()).count();
}

}  // namespace bench
