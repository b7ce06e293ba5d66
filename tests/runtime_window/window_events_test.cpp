#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "window_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using namespace testwin;

constexpr auto Bound = 10s;

rt::Event event(int code, int field = 0, LONG position = 0) {
  rt::Event e;
  e.code = code;
  e.field = field;
  e.position = position;
  return e;
}

rt::Event accepted(int field, std::string value) {
  rt::Event e = event(rt::event::Accepted, field);
  e.value = std::move(value);
  return e;
}

class WindowEvents : public OpenWindowTest {};

TEST_F(WindowEvents, AValueFromAnotherThreadIsStoredBeforeTheEventIsHandedOn) {
  std::thread view([id = w->id()] {
    rt::postEvent(id, accepted(Name, "Juana"));
    rt::postEvent(id, accepted(Flag, "1"));
    rt::postEvent(id, event(rt::event::NewSelection, Tree, 7));
  });
  const rt::Event first = w->nextEvent();
  EXPECT_EQ(first.code, rt::event::Accepted);
  EXPECT_EQ(first.value, "Juana");
  EXPECT_EQ(name.str(), "Juana");
  EXPECT_EQ(w->nextEvent().field, Flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(w->nextEvent().position, 7);
  EXPECT_EQ(w->choice(Tree), 7);
  EXPECT_EQ(w->focus(), Tree);
  view.join();
  // The backend saw the model as the events left it.
  EXPECT_EQ(control(shown->last(), Name).value, "Juana");
  EXPECT_EQ(control(shown->last(), Tree).selected, 7);
}

// Each post waits until the owner waits again, so each finds it asleep.
TEST_F(WindowEvents, EachPostToAWaitingOwnerWakesItOnce) {
  std::thread view([id = w->id()] {
    for (int field : {Name, Flag, Tree}) {
      ASSERT_TRUE(rt::waitWindowIdle(id, Bound));
      rt::postEvent(id, event(rt::event::Selected, field));
    }
  });
  for (int field : {Name, Flag, Tree}) EXPECT_EQ(w->nextEvent().field, field);
  view.join();
  EXPECT_EQ(rt::ownerWakes(w->id()), 3u);
}

TEST_F(WindowEvents, EventsPostedTogetherWakeTheOwnerOnceAndKeepTheirOrder) {
  std::thread view([id = w->id()] {
    ASSERT_TRUE(rt::waitWindowIdle(id, Bound));
    std::vector<rt::Event> action{event(rt::event::NewSelection, Tree, 5), event(rt::event::Accepted, Tree, 5),
                                  accepted(Name, "Juana")};
    EXPECT_TRUE(rt::postEvents(id, action));
  });
  EXPECT_EQ(w->nextEvent().code, rt::event::NewSelection);
  EXPECT_EQ(w->nextEvent().code, rt::event::Accepted);
  EXPECT_EQ(w->nextEvent().value, "Juana");
  view.join();
  EXPECT_EQ(rt::ownerWakes(w->id()), 1u);
  EXPECT_EQ(w->choice(Tree), 5);
  EXPECT_EQ(name.str(), "Juana");
}

TEST_F(WindowEvents, EventsPostedTogetherToAClosedWindowAreRefused) {
  const int id = w->id();
  w->close();
  std::vector<rt::Event> action{event(rt::event::NewSelection, Tree, 5), event(rt::event::Accepted, Tree, 5)};
  EXPECT_FALSE(rt::postEvents(id, action));
  EXPECT_EQ(rt::ownerWakes(id), 0u);
}

TEST_F(WindowEvents, AListEventWithoutAPositionKeepsTheSelection) {
  w->select(Tree, 4);
  w->post(rt::event::Accepted, Tree);
  w->post(event(rt::event::Accepted, Tree, 99));  // no such row
  EXPECT_EQ(w->nextEvent().code, rt::event::Accepted);
  EXPECT_EQ(w->choice(Tree), 4);
  w->nextEvent();
  EXPECT_EQ(w->choice(Tree), 4);
}

TEST_F(WindowEvents, AnEventLeavesTheQueueBeforeItIsHandled) {
  w->post(rt::event::User + 1);
  w->post(rt::event::User + 2);
  const rt::Event outer = w->nextEvent();
  ASSERT_EQ(outer.code, rt::event::User + 1);
  // A nested loop, as a modal box runs, sees what follows and never the outer event.
  EXPECT_EQ(w->nextEvent().code, rt::event::User + 2);
  EXPECT_FALSE(w->hasEvents());
  std::thread later([id = w->id()] { rt::postEvent(id, event(rt::event::User + 3)); });
  EXPECT_EQ(w->nextEvent().code, rt::event::User + 3);
  later.join();
  EXPECT_FALSE(w->hasEvents());
}

TEST_F(WindowEvents, AnAlertedKeyBecomesAnAlertKeyEvent) {
  w->alert(rt::key::AltF12);
  w->select(Name);
  w->pressKey(rt::key::AltF12);
  w->pressKey(rt::key::AltF11);
  const rt::Event alerted = w->nextEvent();
  EXPECT_EQ(alerted.code, rt::event::AlertKey);
  EXPECT_EQ(alerted.field, 0);
  EXPECT_EQ(alerted.keycode, rt::key::AltF12);
  const rt::Event plain = w->nextEvent();
  EXPECT_EQ(plain.code, rt::event::PressedKey);
  EXPECT_EQ(plain.field, Name);  // the focused control
  EXPECT_EQ(plain.keycode, rt::key::AltF11);
  EXPECT_TRUE(w->alerted(rt::key::AltF12));
  EXPECT_FALSE(w->alerted(rt::key::AltF11));
}

TEST_F(WindowEvents, FocusTheUserMovesIsTheModelsAndKeysGoThere) {
  w->select(Tree, 2);
  w->post(event(rt::event::Selected, Name));
  w->post(event(rt::event::Selected, 99));  // no such control: the focus stays
  EXPECT_EQ(w->nextEvent().code, rt::event::Selected);
  EXPECT_EQ(w->focus(), Name);
  EXPECT_EQ(w->nextEvent().code, rt::event::Selected);
  EXPECT_EQ(w->focus(), Name);
  w->pressKey(rt::key::AltF11);
  EXPECT_EQ(w->nextEvent().field, Name);
  // Selecting a list row gives the list the focus again: the view shows that.
  w->select(Tree, 3);
  EXPECT_EQ(shown->last().focus, Tree);
}

TEST_F(WindowEvents, BranchMarksReachTheListSourceAndTheView) {
  w->post(event(rt::event::Contracted, Tree, 1));
  EXPECT_EQ(w->nextEvent().code, rt::event::Contracted);
  EXPECT_EQ(rows.levelsSet, (std::vector<std::pair<std::size_t, LONG>>{{1, -1}}));
  EXPECT_EQ(control(shown->last(), Tree).rows[0].level, -1);
  w->post(event(rt::event::Expanded, Tree, 1));
  w->nextEvent();
  EXPECT_EQ(rows.levelsSet.back(), (std::pair<std::size_t, LONG>{1, 1}));
  EXPECT_EQ(control(shown->last(), Tree).rows[0].level, 1);
}

TEST_F(WindowEvents, ABranchMarkOutsideTheListIsIgnored) {
  w->post(event(rt::event::Expanded, Tree, 0));
  w->post(event(rt::event::Expanded, Tree, 21));
  w->post(event(rt::event::Expanded, Name, 1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w->nextEvent().code, rt::event::Expanded);
  EXPECT_TRUE(rows.levelsSet.empty());
}

TEST_F(WindowEvents, ASizedEventChangesTheWindowsSize) {
  rt::Event sized = event(rt::event::Sized);
  sized.size = rt::Size{300, 420};
  w->post(sized);
  EXPECT_EQ(w->nextEvent().code, rt::event::Sized);
  EXPECT_EQ(w->getPosition(0), (rt::Rect{0, 0, 300, 420}));
  EXPECT_EQ(shown->last().at, (rt::Rect{0, 0, 300, 420}));
}

TEST(WindowLoop, CloseFromAnotherThreadEndsTheLoop) {
  OwnerLoop loop;
  EXPECT_TRUE(rt::postEvent(loop.id(), event(rt::event::User)));
  EXPECT_TRUE(rt::postEvent(loop.id(), event(rt::event::CloseWindow)));
  loop.join();
  ASSERT_EQ(loop.seen.size(), 2u);
  EXPECT_EQ(loop.seen[0].event.code, rt::event::User);
  EXPECT_EQ(loop.seen[1].event.code, rt::event::CloseWindow);
  EXPECT_FALSE(rt::postEvent(loop.id(), event(rt::event::User)));
}

TEST(WindowLoop, IdleOnceEveryPostedEventIsTaken) {
  OwnerLoop loop;
  ASSERT_TRUE(rt::waitWindowIdle(loop.id(), Bound));
  for (int i = 0; i < 50; ++i) rt::postEvent(loop.id(), event(rt::event::User + i));
  ASSERT_TRUE(rt::waitWindowIdle(loop.id(), Bound));
  ASSERT_EQ(loop.seen.size(), 50u);
  EXPECT_EQ(loop.seen.back().event.code, rt::event::User + 49);
}

TEST(WindowLoop, NotIdleWhileTheOwnerIsBusy) {
  std::mutex m;
  std::condition_variable cv;
  bool busy = false, release = false;
  OwnerLoop loop({}, [&](rt::Window&, const rt::Event&) {
    std::unique_lock lock(m);
    busy = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  rt::postEvent(loop.id(), event(rt::event::User));
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, Bound, [&] { return busy; }));
  }
  // The owner cannot become idle until it is released, however long this waits.
  EXPECT_FALSE(rt::waitWindowIdle(loop.id(), 20ms));
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  EXPECT_TRUE(rt::waitWindowIdle(loop.id(), Bound));
}

TEST(WindowLoop, IdleWaitEndsWhenTheWindowCloses) {
  OwnerLoop loop;
  const int id = loop.id();
  rt::postEvent(id, event(rt::event::CloseWindow));
  EXPECT_TRUE(rt::waitWindowIdle(id, Bound));
  loop.join();
  EXPECT_TRUE(rt::waitWindowIdle(id, Bound));
}

}  // namespace
