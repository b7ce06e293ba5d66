/*
 * Makes events current with CurrentEventScope and reads them back through free functions such as
 * EVENT and ACCEPTED. A scope installs its event when built and brings back the previous one when
 * destroyed, so the braces in each test decide which event is current. The last test shows that
 * this state belongs to one thread.
 */
#include "rt/events.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

rt::Event accepted(int field) {
  rt::Event e;
  e.code = rt::event::Accepted;
  e.field = field;
  return e;
}

TEST(CurrentEvent, NoneOutsideAnyScope) {
  EXPECT_EQ(rt::EVENT(), 0);
  EXPECT_EQ(rt::FIELD(), 0);
  EXPECT_EQ(rt::ACCEPTED(), 0);
  EXPECT_EQ(rt::KEYCODE(), 0);
}

TEST(CurrentEvent, ScopeSetsTheEventAndAcceptedOnlyForAcceptedEvents) {
  {
    rt::CurrentEventScope scope(accepted(2));
    EXPECT_EQ(rt::EVENT(), rt::event::Accepted);
    EXPECT_EQ(rt::FIELD(), 2);
    EXPECT_EQ(rt::ACCEPTED(), 2);
  }
  // A key event also carries field 2, so FIELD gives 2 while ACCEPTED gives 0: the event code
  // decides, not the field alone.
  rt::Event key;
  key.code = rt::event::AlertKey;
  key.field = 2;
  key.keycode = rt::key::AltF12;
  rt::CurrentEventScope scope(key);
  EXPECT_EQ(rt::FIELD(), 2);
  EXPECT_EQ(rt::ACCEPTED(), 0);
  EXPECT_EQ(rt::KEYCODE(), rt::key::AltF12);
}

TEST(CurrentEvent, NestedScopeRestoresTheOuterEvent) {
  rt::Event outer = accepted(6);
  outer.value = "texto";
  rt::CurrentEventScope outerScope(outer);
  {
    rt::Event inner;
    inner.code = rt::event::CloseWindow;
    rt::CurrentEventScope innerScope(inner);
    EXPECT_EQ(rt::EVENT(), rt::event::CloseWindow);
    EXPECT_EQ(rt::FIELD(), 0);
  }
  EXPECT_EQ(rt::ACCEPTED(), 6);
  EXPECT_EQ(rt::currentEvent().value, "texto");
}

TEST(CurrentEvent, ScopeOverTheCurrentEventItselfKeepsIt) {
  rt::Event outer = accepted(3);
  outer.value = "valor";
  rt::CurrentEventScope outerScope(outer);
  {
    // The new scope is fed from the event it replaces, so the text must survive both entry and
    // exit.
    rt::CurrentEventScope again(rt::currentEvent());
    EXPECT_EQ(rt::currentEvent().value, "valor");
  }
  EXPECT_EQ(rt::ACCEPTED(), 3);
  EXPECT_EQ(rt::currentEvent().value, "valor");
}

TEST(CurrentEvent, BelongsToTheThread) {
  rt::CurrentEventScope scope(accepted(4));
  // Starts at -1 so that the 0 checked below can only come from the other thread.
  int seenElsewhere = -1;
  std::thread([&] { seenElsewhere = rt::EVENT(); }).join();
  EXPECT_EQ(seenElsewhere, 0);
  EXPECT_EQ(rt::ACCEPTED(), 4);
}

}  // namespace
