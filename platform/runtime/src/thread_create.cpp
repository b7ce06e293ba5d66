#include "thread_create.hpp"

#include <pthread.h>

namespace rt {
namespace {

class ThreadAttributes {
 public:
  ThreadAttributes() { pthread_attr_init(&attr_); }
  ~ThreadAttributes() { pthread_attr_destroy(&attr_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_{};
};

}  // namespace

bool createDetachedThread(void* (*body)(void*), void* arg, std::size_t stackSize) {
  ThreadAttributes attr;
  if (stackSize != 0 && pthread_attr_setstacksize(attr.get(), stackSize) != 0) return false;
  if (pthread_attr_setdetachstate(attr.get(), PTHREAD_CREATE_DETACHED) != 0) return false;
  pthread_t id{};
  return pthread_create(&id, attr.get(), body, arg) == 0;
}

}  // namespace rt
