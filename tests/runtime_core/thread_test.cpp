/*
 * Checks threads started with START: their numbers and stacks, the hooks run around them, how they
 * end, and the notifications sent between them. Procedures leave their results in the global
 * report or in the journal, and the test calls shutdown, which waits for started threads to end,
 * before it reads them. The test's own thread is number 1 and can send and take notifications like
 * the others. The fixture empties the shared state before each test and requires every started
 * thread to have ended after it.
 */
#include "rt/thread.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "rt/journal.hpp"

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers can change how large a stack really is, so the exact size is not checked under them.
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// What started procedures report back; they are plain functions, so they reach
// the test through this one object.
struct Report {
  // Guards the fields below, which started threads write and the test reads.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> steps;
  std::size_t stackSize = 0;
  std::size_t highWater = 0;
  std::size_t depthBefore = 0, depthAfter = 0;
  LONG thread = 0;
  std::optional<rt::Notification> notification;

  // Adds the step under the lock and notifies after releasing it, so that a woken thread need not
  // wait for the mutex.
  void add(std::string step) {
    {
      std::lock_guard lock(mutex);
      steps.push_back(std::move(step));
    }
    changed.notify_all();
  }
  // Gives a copy made under the lock, so the caller can sort or compare it while other threads go
  // on adding.
  std::vector<std::string> taken() {
    std::lock_guard lock(mutex);
    return steps;
  }
};
Report report;

class ThreadTest : public testing::Test {
 protected:
  void SetUp() override {
    {
      std::lock_guard lock(report.mutex);
      report.steps.clear();
      report.notification.reset();
    }
    rt::journal().clear();
    // Takes whatever an earlier test left for thread 1. With no time to wait, an empty result
    // means that nothing is pending and ends the loop.
    while (rt::takeNotification(0ms)) {
    }
  }
  // A thread still running would write to report during the next test, so the test fails if one
  // has not ended.
  void TearDown() override { EXPECT_TRUE(rt::shutdown(10s)); }
};

// Has to run on the started thread, since the stack functions describe the thread that calls them.
void measureStack() {
  std::lock_guard lock(report.mutex);
  report.stackSize = rt::stackSize();
  report.highWater = rt::stackHighWater();
  report.thread = rt::THREAD();
}

TEST_F(ThreadTest, StartedThreadGetsTheStackAskedFor) {
  const LONG n = rt::START("Rave:BrwOFI", &measureStack, 25000);
  // Number 1 is the test's own thread and 0 means that no thread was made, so a started one is
  // above both.
  ASSERT_GT(n, 1);
  ASSERT_TRUE(rt::shutdown(10s));
  std::lock_guard lock(report.mutex);
  EXPECT_EQ(report.thread, n);
  if (!Sanitized) {
    // The size may be rounded to whole pages, hence a tolerance of 4096 bytes around the 25000
    // asked for.
    EXPECT_NEAR(static_cast<double>(report.stackSize), 25000.0, 4096.0);
  }
  EXPECT_GT(report.highWater, 0u);
  EXPECT_LT(report.highWater, report.stackSize);
  EXPECT_EQ(rt::stackSize(), 0u) << "the test's own thread was not started by START";
}

// Must stay a separate call with its own frame, or the block could be part of the caller's stack
// before the first measurement. The volatile writes keep the compiler from dropping the unused
// array.
[[gnu::noinline]] void useStack() {
  volatile char block[8192];
  for (auto& c : block) c = 1;
}

TEST_F(ThreadTest, HighWaterGrowsWithDeeperUse) {
  ASSERT_GT(rt::START("deep", [] {
    const std::size_t before = rt::stackHighWater();
    useStack();
    const std::size_t after = rt::stackHighWater();
    std::lock_guard lock(report.mutex);
    report.depthBefore = before;
    report.depthAfter = after;
  }, 64 * 1024), 0);
  ASSERT_TRUE(rt::shutdown(10s));
  std::lock_guard lock(report.mutex);
  // Asks for only half of the 8192 bytes, because part of the block may lie over stack that
  // earlier calls had already touched.
  EXPECT_GE(report.depthAfter, report.depthBefore + 4096);
}

TEST_F(ThreadTest, StartIsJournalledWithItsNumberAndText) {
  const LONG plain = rt::START("Rave:BrwOFI", [] { report.add("plain"); }, 25000);
  const LONG withText = rt::START("Rave:RepEMP", [](std::string_view t) { report.add(std::string(t)); },
                                  25000, "1,2");
  ASSERT_TRUE(rt::shutdown(10s));
  EXPECT_GT(withText, plain);
  const auto starts = rt::journal().entries("START");
  ASSERT_EQ(starts.size(), 2u);
  // The fields are the name, the stack size and the thread number; the text follows only when the
  // procedure was given one.
  EXPECT_EQ(starts[0].args, (std::vector<std::string>{"Rave:BrwOFI", "25000", std::to_string(plain)}));
  EXPECT_EQ(starts[1].args,
            (std::vector<std::string>{"Rave:RepEMP", "25000", std::to_string(withText), "1,2"}));
  auto steps = report.taken();
  // The two threads may finish in either order, so the steps are sorted before comparing.
  std::sort(steps.begin(), steps.end());
  EXPECT_EQ(steps, (std::vector<std::string>{"1,2", "plain"}));
}

TEST_F(ThreadTest, StartIsJournalledBeforeTheProcedureRuns) {
  const LONG n = rt::START("first", [] { rt::journal().record("PROC", {"first"}); }, 25000);
  ASSERT_TRUE(rt::shutdown(10s));
  const auto all = rt::journal().entries();
  // The entry needs the thread's number, yet it has to come before anything the procedure records,
  // so the new thread may not run ahead of it.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].call, "START");
  EXPECT_EQ(all[1].call, "PROC");
  EXPECT_EQ(all[1].thread, n);
}

TEST_F(ThreadTest, ExceptionEndsOnlyTheStartedThread) {
  // An exception that leaves a plain std::thread function ends the whole process. Here it must end
  // as a THREADERROR entry, written on the failing thread with its number and the message.
  const LONG n = rt::START("boom", [] { throw std::runtime_error("se rompe"); }, 25000);
  ASSERT_GT(n, 0);
  ASSERT_TRUE(rt::shutdown(10s));
  EXPECT_EQ(rt::liveThreads(), 0);
  const auto errors = rt::journal().entries("THREADERROR");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].args, (std::vector<std::string>{std::to_string(n), "se rompe"}));
  EXPECT_EQ(errors[0].thread, n);
  // The runtime goes on starting threads.
  EXPECT_GT(rt::START("after", [] { report.add("after"); }, 25000), n);
  ASSERT_TRUE(rt::shutdown(10s));
  EXPECT_EQ(report.taken(), std::vector<std::string>{"after"});
}

TEST_F(ThreadTest, ThreadThatCannotBeMadeGivesZero) {
  // Half of the address range cannot be given as a stack, so making the thread fails every time.
  const auto huge = std::numeric_limits<std::size_t>::max() / 2;
  EXPECT_EQ(rt::START("huge", [] { report.add("ran"); }, huge), 0);
  EXPECT_EQ(rt::liveThreads(), 0);
  const auto starts = rt::journal().entries("START");
  ASSERT_EQ(starts.size(), 1u);
  // A failed start is journalled as well, with 0 in place of the thread number.
  EXPECT_EQ(starts[0].args.at(2), "0");
  EXPECT_TRUE(report.taken().empty());
}

TEST_F(ThreadTest, HooksRunAroundTheProcedureAndEndInReverseOrder) {
  // Start hooks run in the order they were added and end hooks in reverse, so B, which may build
  // on A, is finished first.
  const int a = rt::addThreadHooks({[] { report.add("start A"); }, [] { report.add("end A"); }});
  const int b = rt::addThreadHooks({[] { report.add("start B"); }, [] { report.add("end B"); }});
  ASSERT_GT(rt::START("p", [] { report.add("proc"); }, 25000), 0);
  ASSERT_TRUE(rt::shutdown(10s));
  // A procedure ended by an exception still gets its end hooks.
  ASSERT_GT(rt::START("q", [] { throw std::logic_error("x"); }, 25000), 0);
  ASSERT_TRUE(rt::shutdown(10s));
  rt::removeThreadHooks(a);
  rt::removeThreadHooks(b);
  EXPECT_EQ(report.taken(), (std::vector<std::string>{"start A", "start B", "proc", "end B", "end A",
                                                      "start A", "start B", "end B", "end A"}));
}

TEST_F(ThreadTest, RemovedHooksNoLongerRun) {
  const int h = rt::addThreadHooks({[] { report.add("start"); }, [] { report.add("end"); }});
  rt::removeThreadHooks(h);
  ASSERT_GT(rt::START("p", [] { report.add("proc"); }, 25000), 0);
  ASSERT_TRUE(rt::shutdown(10s));
  EXPECT_EQ(report.taken(), std::vector<std::string>{"proc"});
}

TEST(ThreadNumbers, TestThreadIsThreadOneAndOthersGetTheirOwn) {
  EXPECT_EQ(rt::THREAD(), 1);
  LONG first = 0, again = 0, second = 0;
  // A thread not made by START has a number too; it stays the same on a second call, and the next
  // thread gets a higher one.
  std::thread([&] {
    first = rt::THREAD();
    again = rt::THREAD();
  }).join();
  std::thread([&] { second = rt::THREAD(); }).join();
  EXPECT_GT(first, 1);
  EXPECT_EQ(again, first);
  EXPECT_GT(second, first);
}

TEST_F(ThreadTest, NotifyReachesThreadOneWithTheSender) {
  int rung = 0;
  rt::setNotifyListener(1, [&] { ++rung; });
  // The arguments are the code, the receiving thread and a parameter; the sender is not passed but
  // is reported as fromThread.
  const LONG n = rt::START("notifier", [] { report.add(rt::NOTIFY(2, 1, 42) ? "sent" : "refused"); }, 25000);
  const auto got = rt::takeNotification(10s);
  ASSERT_TRUE(rt::shutdown(10s));
  // The listener refers to the local rung, so it has to be withdrawn before this function returns.
  rt::setNotifyListener(1, nullptr);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->code, 2u);
  EXPECT_EQ(got->fromThread, n);
  EXPECT_EQ(got->parameter, 42);
  EXPECT_EQ(rung, 1);
  EXPECT_EQ(report.taken(), std::vector<std::string>{"sent"});
  const auto notes = rt::journal().entries("NOTIFY");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].args, (std::vector<std::string>{"2", "1", "42"}));
}

TEST_F(ThreadTest, StartedThreadTakesItsOwnNotifications) {
  const LONG n = rt::START("listener", [] {
    const auto got = rt::takeNotification(10s);
    std::lock_guard lock(report.mutex);
    report.notification = got;
  }, 25000);
  ASSERT_GT(n, 0);
  // The notification may be sent before the procedure reaches takeNotification, so it must be
  // accepted as soon as START has returned and be kept until it is taken.
  EXPECT_TRUE(rt::NOTIFY(7, n, 3));
  ASSERT_TRUE(rt::shutdown(10s));
  std::lock_guard lock(report.mutex);
  ASSERT_TRUE(report.notification.has_value());
  EXPECT_EQ(report.notification->code, 7u);
  EXPECT_EQ(report.notification->fromThread, 1);
  EXPECT_EQ(report.notification->parameter, 3);
}

TEST_F(ThreadTest, NotificationsArriveInOrder) {
  for (LONG p = 1; p <= 3; ++p) ASSERT_TRUE(rt::NOTIFY(1, 1, p));
  for (LONG p = 1; p <= 3; ++p) {
    const auto got = rt::takeNotification(10s);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->parameter, p);
  }
  EXPECT_FALSE(rt::takeNotification(0ms).has_value());
}

TEST_F(ThreadTest, NotifyToAThreadThatDoesNotLiveIsRefused) {
  // Four receivers are tried: a started thread that has ended, a plain thread that has ended, a
  // number not yet given out, and 0. Every attempt is journalled although all are refused.
  const LONG ended = rt::START("short", [] {}, 25000);
  ASSERT_TRUE(rt::shutdown(10s));
  LONG plain = 0;
  std::thread([&] { plain = rt::THREAD(); }).join();

  EXPECT_FALSE(rt::NOTIFY(1, ended, 0));
  EXPECT_FALSE(rt::NOTIFY(1, plain, 0));
  EXPECT_FALSE(rt::NOTIFY(1, plain + 1000, 0));
  EXPECT_FALSE(rt::NOTIFY(1, 0, 0));
  EXPECT_EQ(rt::journal().entries("NOTIFY").size(), 4u);
}

TEST_F(ThreadTest, LiveThreadsCountsStartedThreadsUntilTheyEnd) {
  // These are static so that the lambda can use them without capturing, as START takes plain
  // functions.
  static std::mutex gateMutex;
  static std::condition_variable gate;
  static bool open = false;
  // Set again because the static keeps its value if the test is repeated in the same process.
  open = false;
  const int before = rt::liveThreads();
  ASSERT_GT(rt::START("blocked", [] {
    // The wait is bounded so that a failure before the gate opens cannot leave the thread blocked
    // for good.
    std::unique_lock lock(gateMutex);
    gate.wait_for(lock, 10s, [] { return open; });
  }, 25000), 0);
  EXPECT_EQ(rt::liveThreads(), before + 1);
  // With no time to wait and one thread still blocked, shutdown gives false; calling it again
  // later has to work.
  EXPECT_FALSE(rt::shutdown(0ms));
  {
    // The flag is changed under the mutex so that the thread cannot check it, miss the
    // notification and then sleep until its timeout.
    std::lock_guard lock(gateMutex);
    open = true;
  }
  gate.notify_all();
  EXPECT_TRUE(rt::shutdown(10s));
  EXPECT_EQ(rt::liveThreads(), 0);
}

}  // namespace
