#pragma once
// The floor of a choice: what any menu must do to start an option, and no more. A
// thread idle on a condition variable is woken by a post and starts a detached
// thread of the menu's stack size; the time runs from the post to that thread's
// first line, as it does for the menu.
#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace bench {

class WakeAndStart {
 public:
  explicit WakeAndStart(std::size_t stack);
  ~WakeAndStart();
  WakeAndStart(const WakeAndStart&) = delete;
  WakeAndStart& operator=(const WakeAndStart&) = delete;

  // One post, in seconds, from the post to the started thread's first line.
  double time();

 private:
  void waitForPosts();

  pthread_attr_t attr_{};
  std::mutex mutex_;
  std::condition_variable posted_;
  bool pending_ = false;
  bool stop_ = false;
  std::thread waiter_;
};

}  // namespace bench
