/*
 * Drives windows through headless::ScriptedUser and checks both ends of an action: the events the
 * owner's loop recorded and the snapshot the user is shown afterwards. A table of cases feeds one
 * test body, which opens a window, acts, waits until the owner is idle and then compares. The
 * remaining tests cover how waits pick a window, what a timeout reports and what happens once a
 * window or the user itself is gone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "headless/headless.hpp"
#include "test_window.hpp"

namespace {

using namespace std::chrono_literals;
using namespace testwin;

TEST(ScriptedUserBackend, InstallsItsOwnBackendAndLeavesANullOneBehind) {
  // Weak, so the test itself does not keep the backend alive; expired() then shows that the user's
  // end released it.
  std::weak_ptr<rt::Backend> installed;
  {
    headless::ScriptedUser user;
    EXPECT_EQ(rt::backend().get(), &user.backend());
    installed = rt::backend();
  }
  EXPECT_TRUE(installed.expired());
  // With no user left to answer, the call returns 0 at once instead of waiting.
  EXPECT_EQ(rt::MESSAGE("x"), 0);
}

// One row of the table. The codes are compared as a whole list, so a surplus event fails the case
// just as a missing one does; check runs after that, once the owner is idle.
struct ActionCase {
  const char* name;
  std::function<void(headless::ScriptedUser&, int id)> act;
  std::vector<int> codes;  // the events the owner takes, in order
  std::function<void(const OwnerLoop&, const rt::WindowSnapshot&)> check;
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class UserActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(UserActions, ReachTheOwnerAsEventsCarryingTheirValues) {
  const ActionCase& c = GetParam();
  headless::ScriptedUser user;
  // The first row stands at level 1 and the next two at level 2, which makes row 1 a branch that
  // the CloseBranch and OpenBranch cases can fold and unfold.
  OwnerLoop loop({row("uno", 1), row("dos", 2), row("tres", 2)});
  const int id = user.waitForWindow(Label);
  EXPECT_EQ(id, loop.id());
  c.act(user, id);
  // The owner's loop fills seen, so it must have finished with the action before the test reads
  // it.
  user.waitIdle(id);
  std::vector<int> codes;
  for (const Seen& s : loop.seen) codes.push_back(s.event.code);
  EXPECT_EQ(codes, c.codes);
  c.check(loop, user.snapshot(id));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UserActions,
    ::testing::Values(
        ActionCase{"Choose",
                   [](auto& u, int id) { u.choose(id, Tree, 3); },
                   {rt::event::NewSelection, rt::event::Accepted},
                   [](const OwnerLoop& l, const rt::WindowSnapshot& s) {
                     EXPECT_EQ(l.seen[0].choice, 3);  // selected before the choice is handed on
                     EXPECT_EQ(l.seen[1].event.position, 3);
                     EXPECT_EQ(l.seen[1].event.field, Tree);
                     // Fields and rows are numbered from 1 but controls is indexed from 0, hence
                     // Tree - 1.
                     EXPECT_EQ(s.controls[Tree - 1].selected, 3);
                   }},
        ActionCase{
            "SelectRow",
            [](auto& u, int id) { u.selectRow(id, Tree, 2); },
            {rt::event::NewSelection},
            [](const OwnerLoop& l, const rt::WindowSnapshot&) { EXPECT_EQ(l.seen[0].choice, 2); }},
        ActionCase{"TypeAndAccept",
                   [](auto& u, int id) { u.typeAndAccept(id, Name, "Marta"); },
                   {rt::event::Accepted},
                   [](const OwnerLoop& l, const rt::WindowSnapshot& s) {
                     EXPECT_EQ(l.seen[0].name, "Marta");
                     EXPECT_EQ(l.seen[0].event.value, "Marta");
                     EXPECT_EQ(s.controls[Name - 1].value, "Marta");
                   }},
        ActionCase{
            "TickOn",
            [](auto& u, int id) { u.tick(id, Flag, true); },
            {rt::event::Accepted},
            [](const OwnerLoop& l, const rt::WindowSnapshot&) { EXPECT_EQ(l.seen[0].flag, 1); }},
        ActionCase{"TickOff",
                   [](auto& u, int id) {
                     // Ticks on first so the second event has something to undo; seen[1] is that
                     // second event, with the flag back at 0.
                     u.tick(id, Flag, true);
                     u.tick(id, Flag, false);
                   },
                   {rt::event::Accepted, rt::event::Accepted},
                   [](const OwnerLoop& l, const rt::WindowSnapshot&) {
                     EXPECT_EQ(l.seen[1].event.value, "0");
                     EXPECT_EQ(l.seen[1].flag, 0);
                   }},
        ActionCase{"Press",
                   [](auto& u, int id) { u.press(id, Ok); },
                   {rt::event::Accepted},
                   [](const OwnerLoop& l, const rt::WindowSnapshot&) {
                     EXPECT_EQ(l.seen[0].event.field, Ok);
                     // A button has no content to hand over, so its event leaves the value unset,
                     // where the entry sends its text and the tick box "0".
                     EXPECT_FALSE(l.seen[0].event.value.has_value());
                   }},
        ActionCase{"PressKey",
                   [](auto& u, int id) {
                     u.press(id, Ok);
                     u.waitIdle(id);  // the focus the key goes to is the one shown
                     u.pressKey(id, rt::key::F11);
                   },
                   {rt::event::Accepted, rt::event::PressedKey},
                   [](const OwnerLoop& l, const rt::WindowSnapshot&) {
                     EXPECT_EQ(l.seen[1].event.keycode, rt::key::F11);
                     EXPECT_EQ(l.seen[1].event.field, Ok);
                   }},
        ActionCase{
            "CloseBranch",
            [](auto& u, int id) { u.setExpanded(id, Tree, 1, false); },
            {rt::event::Contracted},
            [](const OwnerLoop& l, const rt::WindowSnapshot& s) {
              // A closed branch keeps its depth with the sign turned: row 1 goes from 1 to -1. The
              // owner's list counts that row as 1, the snapshot as rows[0].
              EXPECT_EQ(l.rows.levelsSet, (std::vector<std::pair<std::size_t, LONG>>{{1, -1}}));
              EXPECT_EQ(s.controls[Tree - 1].rows[0].level, -1);
            }},
        ActionCase{
            "OpenBranch",
            [](auto& u, int id) { u.setExpanded(id, Tree, 1, true); },
            {rt::event::Expanded},
            [](const OwnerLoop& l, const rt::WindowSnapshot&) {
              // The row already has level 1, yet opening it still reaches the owner and writes 1
              // again.
              EXPECT_EQ(l.rows.levelsSet, (std::vector<std::pair<std::size_t, LONG>>{{1, 1}}));
            }},
        ActionCase{"Resize",
                   [](auto& u, int id) { u.resize(id, 320, 240); },
                   {rt::event::Sized},
                   [](const OwnerLoop&, const rt::WindowSnapshot& s) {
                     EXPECT_EQ(s.at, (rt::Rect{0, 0, 320, 240}));
                   }},
        ActionCase{"Close",
                   [](auto& u, int id) {
                     // The test body goes on to call waitIdle and snapshot for this window, so
                     // both must still work after it has closed.
                     u.close(id);
                     u.waitForClose(id);
                     EXPECT_FALSE(u.isOpen(id));
                   },
                   {rt::event::CloseWindow},
                   [](const OwnerLoop&, const rt::WindowSnapshot&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedUserWindows, EachWaitHandsOutAWindowNotSeenBefore) {
  headless::ScriptedUser user;
  OwnerLoop first;
  OwnerLoop second;
  // Both windows carry the same label, so the first wait hands out the earlier one and marks it as
  // seen. The next wait then gets the second window, and its "w1" shows that case does not matter
  // and that both spellings share one account.
  EXPECT_EQ(user.waitForWindow(Label), first.id());
  EXPECT_EQ(user.waitForWindow("w1"), second.id());
  // Both windows have been handed out by now, so a wait for a new one runs out.
  EXPECT_THROW(user.waitForWindow(Label, {}, 1ms), headless::WaitTimeout);
  // The final false lets windows already handed out count again, and the earliest match is
  // returned.
  EXPECT_EQ(user.waitForWindow(Label, {}, 1ms, false), first.id());
  // A wait for any label keeps its own account.
  EXPECT_EQ(user.waitForWindow(), first.id());
}

TEST(ScriptedUserWindows, WaitsForTheTitleAsked) {
  headless::ScriptedUser user;
  // The title changes only on a User event, so the first wait is sure to find "Prueba" still in
  // place.
  OwnerLoop loop({}, [](rt::Window& w, const rt::Event& e) {
    if (e.code == rt::event::User) w.setTitle("Segundo");
  });
  const int id = user.waitForWindow(Label, "Prueba");
  user.post(id, [] {
    rt::Event e;
    e.code = rt::event::User;
    return e;
  }());
  // The window was handed out by the first wait; without the false this one would pass it over and
  // time out.
  EXPECT_EQ(user.waitForWindow(Label, "Segundo", headless::defaultTimeout, false), id);
  EXPECT_EQ(user.snapshot(id).title, "Segundo");
}

TEST(ScriptedUserWindows, ATimeoutSaysWhatWasAwaitedAndWhatIsOpen) {
  headless::ScriptedUser user;
  OwnerLoop loop;
  try {
    user.waitForWindow("OTRA", "Nada", 1ms);
    FAIL() << "no window OTRA is open";
  } catch (const headless::WaitTimeout& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("OTRA"), std::string::npos) << what;
    EXPECT_NE(what.find("\"Nada\""), std::string::npos) << what;
    EXPECT_NE(what.find("window " + std::to_string(loop.id()) + " W1 \"Prueba\""),
              std::string::npos)
        << what;
  }
}

TEST(ScriptedUserWindows, ActingOnAClosedWindowIsAnError) {
  headless::ScriptedUser user;
  int id = 0;
  {
    // The window lives as long as this block; only its id is kept for the calls below.
    OwnerLoop loop;
    id = user.waitForWindow(Label);
  }
  user.waitForClose(id);
  // A window that was open once and an id that was never given out fail differently: runtime_error
  // for the first, out_of_range for the second, whose id lies 1000 beyond the real one.
  EXPECT_THROW(user.press(id, Ok), std::runtime_error);
  EXPECT_THROW(user.snapshot(id + 1000), std::out_of_range);
  user.waitIdle(id);  // a closed window counts as idle
}

}  // namespace
