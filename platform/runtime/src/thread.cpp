#include "rt/thread.hpp"

#include <cxxabi.h>
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "never_destroyed.hpp"
#include "rt/backend.hpp"
#include "rt/events.hpp"
#include "rt/journal.hpp"
#include "rt/window.hpp"
#include "thread_create.hpp"
#include "thread_stack.hpp"
#include "window_channel.hpp"

namespace rt {
namespace {

// Instrumented code needs many times the stack of plain code, so sanitizer builds
// give every started thread this much more than asked; they look for faults, not
// for stack use.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t SanitizerStackMargin = 256 * 1024;
#else
constexpr std::size_t SanitizerStackMargin = 0;
#endif

struct Mailbox {
  std::deque<Notification> pending;
  std::condition_variable arrived;
};

using HookList = std::vector<std::pair<int, ThreadHooks>>;

class Registry;
Registry& registry();

// The calling thread's number and, for started threads, its stack. Kept this small
// because glibc carves static TLS out of every thread's stack.
struct Identity {
  LONG number = 0;
  bool started = false;
  const StackBounds* stack = nullptr;  // a started thread's, when it was painted
  Identity() = default;
  Identity(const Identity&) = delete;
  Identity& operator=(const Identity&) = delete;
  // A thread that got its number on first ask ends here; started threads end in
  // threadMain, after their end hooks.
  ~Identity();
};
thread_local Identity self;

// Every thread number, mailbox and hook of the process.
class Registry {
 public:
  // Built on first use, which the initialiser below makes the loading thread's:
  // that thread is thread 1.
  Registry() {
    self.number = nextNumber_++;
    alive_.try_emplace(self.number);
  }

  // A number for a thread not made by START, on its first THREAD().
  LONG enrol() {
    std::lock_guard lock(mutex_);
    const LONG n = nextNumber_++;
    alive_.try_emplace(n);
    return n;
  }
  // A number for a thread START is about to make; it counts as live from now on.
  LONG admitStarted() {
    std::lock_guard lock(mutex_);
    const LONG n = nextNumber_++;
    alive_.try_emplace(n);
    ++started_;
    return n;
  }
  // Lets a started thread run once START has recorded it.
  void release(LONG n) {
    {
      std::lock_guard lock(mutex_);
      released_.insert(n);
    }
    gate_.notify_all();
  }
  void awaitRelease(LONG n) {
    std::unique_lock lock(mutex_);
    gate_.wait(lock, [&] { return released_.contains(n); });
    released_.erase(n);
  }
  void endStarted(LONG n) {
    {
      std::lock_guard lock(mutex_);
      alive_.erase(n);
      --started_;
    }
    startedChanged_.notify_all();
  }
  void end(LONG n) {
    if (n == 1) return;  // thread 1 lives as long as the process
    std::lock_guard lock(mutex_);
    alive_.erase(n);
  }

  // Queues the notification and returns the target's listener; false when the
  // target does not live.
  bool post(LONG target, const Notification& n, std::function<void()>& listener) {
    std::lock_guard lock(mutex_);
    auto box = alive_.find(target);
    if (box == alive_.end()) return false;
    box->second.pending.push_back(n);
    box->second.arrived.notify_all();
    if (auto l = listeners_.find(target); l != listeners_.end()) listener = l->second;
    return true;
  }
  std::optional<Notification> take(LONG self, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    auto box = alive_.find(self);
    if (box == alive_.end()) return std::nullopt;
    auto& pending = box->second.pending;  // only its own thread removes the mailbox
    if (!box->second.arrived.wait_for(lock, timeout, [&] { return !pending.empty(); })) {
      return std::nullopt;
    }
    const Notification n = pending.front();
    pending.pop_front();
    return n;
  }
  void setListener(LONG thread, std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    if (listener) {
      listeners_[thread] = std::move(listener);
    } else {
      listeners_.erase(thread);
    }
  }

  int addHooks(ThreadHooks hooks) {
    std::lock_guard lock(mutex_);
    hooks_.emplace_back(nextHook_, hooks);
    return nextHook_++;
  }
  void removeHooks(int handle) {
    std::lock_guard lock(mutex_);
    std::erase_if(hooks_, [&](const auto& h) { return h.first == handle; });
  }
  HookList hooks() {
    std::lock_guard lock(mutex_);
    return hooks_;
  }

  int live() {
    std::lock_guard lock(mutex_);
    return started_;
  }
  bool awaitNoneLive(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return startedChanged_.wait_for(lock, timeout, [&] { return started_ == 0; });
  }

 private:
  std::mutex mutex_;
  LONG nextNumber_ = 1;
  std::map<LONG, Mailbox> alive_;  // threads with a number that have not ended
  std::map<LONG, std::function<void()>> listeners_;
  std::set<LONG> released_;
  std::condition_variable gate_;
  std::condition_variable startedChanged_;
  int started_ = 0;
  HookList hooks_;
  int nextHook_ = 1;
};

Registry& registry() {
  static detail::NeverDestroyed<Registry> r;
  return r.get();
}

Identity::~Identity() {
  if (number != 0 && !started) registry().end(number);
}

// The thread that loads the runtime builds the registry, and so is thread 1.
[[maybe_unused]] const bool threadOneClaimed = (registry(), true);

struct StartRequest {
  LONG number = 0;
  std::function<void()> body;
};

// Runs f; an exception ends only f, reported on stderr and in the journal. A
// thread being cancelled unwinds on through.
template <class F>
void runGuarded(F&& f) {
  std::string what;
  try {
    f();
    return;
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  const std::string number = std::to_string(self.number);
  const std::string message = "kove: thread " + number + " ended by an exception: " + what + "\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
  journal().record("THREADERROR", {number, what});
}

// Runs the end hooks (of the modules still loaded, last registered first) and
// marks the thread ended, also when the thread is cancelled.
class ThreadEnd {
 public:
  ThreadEnd(LONG number, HookList started) : number_(number), started_(std::move(started)) {}
  ThreadEnd(const ThreadEnd&) = delete;
  ThreadEnd& operator=(const ThreadEnd&) = delete;
  ~ThreadEnd() {
    const HookList current = registry().hooks();
    for (auto h = started_.rbegin(); h != started_.rend(); ++h) {
      const bool loaded = std::any_of(current.begin(), current.end(),
                                      [&](const auto& c) { return c.first == h->first; });
      if (loaded && h->second.end) runGuarded(h->second.end);
    }
    registry().endStarted(number_);
  }

 private:
  LONG number_;
  HookList started_;
};

void* threadMain(void* arg) {
  std::unique_ptr<StartRequest> request(static_cast<StartRequest*>(arg));
  // Finding the stack costs a system call: it is read here only to be painted,
  // otherwise when asked for.
  std::optional<StackBounds> painted;
  if (stackUseMeasured()) painted = threadStack(true);
  self.number = request->number;
  self.started = true;
  self.stack = painted ? &*painted : nullptr;
  registry().awaitRelease(request->number);

  const HookList hooks = registry().hooks();
  ThreadEnd end(request->number, hooks);
  for (const auto& [handle, hook] : hooks) {
    if (hook.start) runGuarded(hook.start);
  }
  runGuarded(request->body);
  return nullptr;
}

// Makes the detached thread; it owns the request from then on.
bool createThread(std::size_t stackSize, std::unique_ptr<StartRequest>& request) {
  if (!createDetachedThread(&threadMain, request.get(), stackSize + SanitizerStackMargin)) return false;
  (void)request.release();
  return true;
}

LONG launch(std::string_view name, std::size_t stackSize, std::function<void()> body,
            const std::string* text) {
  Registry& r = registry();
  const LONG number = r.admitStarted();
  auto request = std::make_unique<StartRequest>(StartRequest{number, std::move(body)});
  const LONG result = createThread(stackSize, request) ? number : 0;
  if (result == 0) r.endStarted(number);

  std::vector<std::string> args{std::string(name), std::to_string(stackSize), std::to_string(result)};
  if (text) args.push_back(*text);
  journal().record("START", std::move(args));
  // The new thread waits for this, so START is in the journal before anything it does.
  if (result != 0) r.release(number);
  return result;
}

}  // namespace

LONG START(std::string_view name, Procedure proc, std::size_t stackSize) {
  return launch(name, stackSize, [proc] { proc(); }, nullptr);
}

LONG START(std::string_view name, TextProcedure proc, std::size_t stackSize, std::string_view text) {
  std::string parameter(text);
  return launch(name, stackSize, [proc, parameter] { proc(parameter); }, &parameter);
}

LONG THREAD() {
  if (self.number == 0) self.number = registry().enrol();
  return self.number;
}

bool NOTIFY(ULONG code, LONG thread, LONG parameter) {
  std::function<void()> listener;
  const bool queued = registry().post(thread, Notification{code, THREAD(), parameter}, listener);
  journal().record("NOTIFY", {std::to_string(code), std::to_string(thread), std::to_string(parameter)});
  if (listener) listener();
  return queued;
}

std::optional<Notification> takeNotification(std::chrono::milliseconds timeout) {
  return registry().take(THREAD(), timeout);
}

void setNotifyListener(LONG thread, std::function<void()> listener) {
  registry().setListener(thread, std::move(listener));
}

int addThreadHooks(ThreadHooks hooks) { return registry().addHooks(hooks); }

void removeThreadHooks(int handle) { registry().removeHooks(handle); }

int liveThreads() { return registry().live(); }

bool shutdown(std::chrono::milliseconds timeout) {
  beginClosingAll();
  // A thread waiting on a box would never see its window's close.
  backend()->endWaits();
  const bool ended = registry().awaitNoneLive(timeout);
  endClosingAll();
  return ended;
}

bool shuttingDown() { return closingAll(); }

std::size_t stackSize() {
  if (!self.started) return 0;
  return self.stack ? self.stack->size : threadStack(false).size;
}

std::size_t stackHighWater() { return self.stack ? highWater(*self.stack) : 0; }

}  // namespace rt
