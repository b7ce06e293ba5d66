#pragma once
// Detached threads made straight from pthreads, with the stack size set exactly.
#include <cstddef>

namespace rt {

// Starts body(arg) on a detached thread; stackSize 0 keeps the C library's
// default. False when no thread could be made.
bool createDetachedThread(void* (*body)(void*), void* arg, std::size_t stackSize = 0);

}  // namespace rt
