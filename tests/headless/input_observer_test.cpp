// The input observer sees what comes in by window id, and nothing a window's own
// program posts to itself.
#include <gtest/gtest.h>

#include <mutex>

#include "headless/headless.hpp"
#include "rt/input_observer.hpp"
#include "test_window.hpp"

namespace {

using namespace testwin;

class Seen : public rt::InputObserver {
 public:
  void posted(int windowId, const rt::Event& e) override {
    std::lock_guard lock(mutex_);
    codes_.emplace_back(windowId, e.code);
  }
  std::vector<std::pair<int, int>> codes() const {
    std::lock_guard lock(mutex_);
    return codes_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, int>> codes_;
};

TEST(InputObserver, SeesPostsByWindowIdButNotTheProgramsOwn) {
  headless::ScriptedUser user;
  auto seen = std::make_shared<Seen>();
  rt::setInputObserver(seen);
  int id = 0;
  {
    OwnerLoop loop({}, [](rt::Window& w, const rt::Event& e) {
      if (e.code == rt::event::Accepted) w.post(rt::event::User);  // the program's own
    });
    id = user.waitForWindow(Label);
    user.press(id, Ok);
    user.waitIdle(id);
    user.close(id);
    loop.join();
    ASSERT_EQ(loop.seen.size(), 3u);
    EXPECT_EQ(loop.seen[1].event.code, rt::event::User);
  }
  rt::Event late;
  late.code = rt::event::User;
  EXPECT_FALSE(rt::postEvent(id, late));  // closed: not posted, not seen
  rt::setInputObserver(nullptr);
  EXPECT_EQ(seen->codes(), (std::vector<std::pair<int, int>>{{id, rt::event::Accepted}, {id, rt::event::CloseWindow}}));
}

}  // namespace
