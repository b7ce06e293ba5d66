#pragma once
// Threads of the runtime: numbered from 1 (the thread that initialised the
// runtime), started with an exact stack size, told of each other by NOTIFY.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {

using Procedure = void (*)();
using TextProcedure = void (*)(std::string_view);

// Runs proc on a new thread with a stack of exactly stackSize bytes (as the C
// library rounds it) and returns its number, or 0 when no thread could be made.
// name is what the journal records. An exception escaping proc ends that thread
// only; it is reported on stderr and in the journal.
KOVE_API LONG START(std::string_view name, Procedure proc, std::size_t stackSize);
// The same, with text handed to proc as its only parameter.
KOVE_API LONG START(std::string_view name, TextProcedure proc, std::size_t stackSize,
                    std::string_view text);

// The calling thread's number (a thread not started by START gets one on first ask).
KOVE_API LONG THREAD();

struct Notification {
  ULONG code = 0;
  LONG fromThread = 0;
  LONG parameter = 0;
};
// Queues a notification for the target thread; false when no such thread lives.
KOVE_API bool NOTIFY(ULONG code, LONG thread, LONG parameter = 0);
// Takes the calling thread's next notification, waiting up to timeout.
KOVE_API std::optional<Notification> takeNotification(std::chrono::milliseconds timeout);
// Called (on the notifying thread) whenever a notification is queued for thread;
// a GUI host rings its doorbell here.
KOVE_API void setNotifyListener(LONG thread, std::function<void()> listener);

// Hooks a loaded module asks to run on every thread that START makes: start before
// the procedure, end after it. Registered at load, removed at unload.
struct ThreadHooks {
  void (*start)() = nullptr;
  void (*end)() = nullptr;
};
KOVE_API int addThreadHooks(ThreadHooks hooks);
KOVE_API void removeThreadHooks(int handle);

// Threads made by START that have not yet ended.
KOVE_API int liveThreads();
// Asks every open window to close, then waits up to timeout for the threads made
// by START to end; true when all did. A window that opens while it waits (a
// procedure started just before) is asked to close as soon as it opens.
KOVE_API bool shutdown(std::chrono::milliseconds timeout);
// True while shutdown waits.
KOVE_API bool shuttingDown();

// The usable stack of the calling thread made by START, and how much of it the
// thread has used so far (high-water mark), in bytes; 0 for other threads. The
// high-water mark is measured only when KOVE_STACK_HIGHWATER=1 was set at start
// (0 otherwise): measuring paints the whole stack of every thread started.
KOVE_API std::size_t stackSize();
KOVE_API std::size_t stackHighWater();

}  // namespace rt
