#pragma once
// The stack of a started thread: its bounds, painted at start so that the deepest
// use so far can be read back.
#include <cstddef>

namespace rt {

struct StackBounds {
  const unsigned char* low = nullptr;  // lowest usable address
  std::size_t size = 0;
};

// Paints the calling thread's stack below the caller's frame and returns its bounds.
StackBounds paintUnusedStack();
// Bytes from the top of the stack down to the deepest byte written since painting.
std::size_t highWater(const StackBounds& stack);

}  // namespace rt
