#pragma once
// The stack of a started thread: its bounds and, when stack use is measured, its
// unused part painted at start so that the deepest use so far can be read back.
#include <cstddef>

namespace rt {

struct StackBounds {
  const unsigned char* low = nullptr;  // lowest usable address
  std::size_t size = 0;
  bool painted = false;
};

// True when KOVE_STACK_HIGHWATER is set to anything but "" or "0": painting costs
// a pass over the whole stack and makes all of it resident, so it is for tests.
bool stackUseMeasured();
// The calling thread's stack; painted below the caller's frame when paint is true.
StackBounds threadStack(bool paint);
// Bytes from the top of the stack down to the deepest byte written since painting;
// 0 for a stack that was not painted.
std::size_t highWater(const StackBounds& stack);

}  // namespace rt
