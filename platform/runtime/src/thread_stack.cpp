#include "thread_stack.hpp"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

namespace rt {
namespace {

constexpr unsigned char Paint = 0xA5;
// Room left below the painting frame for itself: it calls nothing while painting.
constexpr std::size_t FrameReserve = 1024;

}  // namespace

bool stackUseMeasured() {
  static const bool measured = [] {
    const char* value = std::getenv("KOVE_STACK_HIGHWATER");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
  }();
  return measured;
}

// The stack is walked byte by byte below live frames, which the sanitizers would
// take for faults.
__attribute__((noinline, no_sanitize("address", "thread")))
StackBounds threadStack(bool paint) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return {};
  void* addr = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &addr, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known) return {};

  auto* low = static_cast<unsigned char*>(addr);
  if (paint) {
    auto* frame = static_cast<unsigned char*>(__builtin_frame_address(0));
    for (volatile unsigned char* p = low; p + FrameReserve < frame; ++p) *p = Paint;
  }
  return {low, size, paint};
}

__attribute__((no_sanitize("address", "thread")))
std::size_t highWater(const StackBounds& stack) {
  if (!stack.painted) return 0;
  const volatile unsigned char* p = stack.low;
  const volatile unsigned char* top = stack.low + stack.size;
  while (p < top && *p == Paint) ++p;
  return static_cast<std::size_t>(top - p);
}

}  // namespace rt
