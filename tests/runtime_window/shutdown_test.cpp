// Ending the process: every window closes, those that open while it ends too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "recording_backend.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "test_window.hpp"

namespace {

using namespace std::chrono_literals;

// The procedure's thread waits for the test before it opens its window.
std::atomic<bool> mayOpen{false};

void openLateAndRunUntilClosed() {
  while (!mayOpen.load()) std::this_thread::yield();
  auto w = rt::Window::create(testwin::Definition, testwin::Label, {});
  w->open();
  while (w->nextEvent().code != rt::event::CloseWindow) {
  }
  w->close();
}

bool waitUntil(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

class Shutdown : public testwin::WithRecordingBackend {
 protected:
  void SetUp() override {
    testwin::registerTestWindow();
    mayOpen = false;
  }
};

// An option chosen just before the end starts a thread whose window opens after
// the end has asked the open windows to close: it is closed as it opens.
TEST_F(Shutdown, WindowThatOpensWhileEndingIsClosedAtOnce) {
  ASSERT_GT(rt::START("late", &openLateAndRunUntilClosed, 64 * 1024), 0);
  std::atomic<bool> allEnded{false};
  std::thread ender([&allEnded] { allEnded = rt::shutdown(10s); });
  ASSERT_TRUE(waitUntil([] { return rt::shuttingDown(); }));
  mayOpen = true;
  ender.join();
  EXPECT_TRUE(allEnded);
  EXPECT_FALSE(rt::shuttingDown());
  EXPECT_TRUE(rt::openWindows().empty());
}

// Once ended, windows open as before.
TEST_F(Shutdown, WindowsOpenAgainAfterTheEnd) {
  mayOpen = true;
  ASSERT_TRUE(rt::shutdown(10s));
  auto w = rt::Window::create(testwin::Definition, testwin::Label, {});
  w->open();
  EXPECT_FALSE(w->hasEvents());
  w->close();
}

}  // namespace
