// Keys and refusals of the scripted user: it can do what a user at the keyboard
// can, and no more.
#include <gtest/gtest.h>

#include <functional>

#include "headless/headless.hpp"
#include "test_window.hpp"

namespace {

using namespace std::chrono_literals;
using namespace testwin;

// "uno" opens a branch holding "dos" and "tres"; "cuatro" a closed one holding "cinco".
std::vector<rt::ListRow> treeRows() {
  return {row("uno", 1), row("dos", 2), row("tres", 2), row("cuatro", -1), row("cinco", 2)};
}

struct KeyCase {
  const char* name;
  LONG selected;  // selected before the keys, 0: none
  std::vector<int> keys;
  rt::Event expected;  // the last event the owner takes
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

rt::Event listEvent(int code, LONG pos) {
  rt::Event e;
  e.code = code;
  e.field = Tree;
  e.position = pos;
  return e;
}

class ListKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ListKeys, ReachTheFocusedListAsATreeViewTakesThem) {
  const KeyCase& c = GetParam();
  headless::ScriptedUser user;
  OwnerLoop loop(treeRows());
  const int id = user.waitForWindow(Label);
  if (c.selected > 0) {
    user.selectRow(id, Tree, c.selected);
  } else {
    user.selectRow(id, Tree, 1);
    user.clearSelection(id, Tree);  // the focus stays on the list
  }
  user.waitIdle(id);
  const std::size_t before = loop.seen.size();
  for (int k : c.keys) {
    user.pressKey(id, k);
    user.waitIdle(id);
  }
  ASSERT_GT(loop.seen.size(), before);
  const rt::Event& last = loop.seen.back().event;
  EXPECT_EQ(last.code, c.expected.code);
  EXPECT_EQ(last.field, Tree);
  EXPECT_EQ(last.position, c.expected.position);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeys,
    ::testing::Values(
        KeyCase{"EnterAcceptsTheSelectedRow", 3, {rt::key::Enter}, listEvent(rt::event::Accepted, 3)},
        KeyCase{"DownMovesToTheNextRow", 2, {headless::key::Down}, listEvent(rt::event::NewSelection, 3)},
        KeyCase{"DownSkipsAClosedBranch", 1, {headless::key::Left, headless::key::Down},
                listEvent(rt::event::NewSelection, 4)},
        KeyCase{"UpMovesToTheRowAbove", 3, {headless::key::Up}, listEvent(rt::event::NewSelection, 2)},
        KeyCase{"DownWithNoSelectionTakesTheFirst", 0, {headless::key::Down},
                listEvent(rt::event::NewSelection, 1)},
        KeyCase{"EndTakesTheLastShownRow", 1, {headless::key::End}, listEvent(rt::event::NewSelection, 4)},
        KeyCase{"HomeTakesTheFirstRow", 3, {headless::key::Home}, listEvent(rt::event::NewSelection, 1)},
        KeyCase{"RightOpensAClosedBranch", 4, {headless::key::Right}, listEvent(rt::event::Expanded, 4)},
        KeyCase{"RightStepsIntoAnOpenBranch", 1, {headless::key::Right},
                listEvent(rt::event::NewSelection, 2)},
        KeyCase{"LeftClosesAnOpenBranch", 1, {headless::key::Left}, listEvent(rt::event::Contracted, 1)},
        KeyCase{"LeftStepsOutToTheBranch", 3, {headless::key::Left}, listEvent(rt::event::NewSelection, 1)},
        KeyCase{"DownAfterOpeningShowsTheInside", 4, {headless::key::Right, headless::key::Down},
                listEvent(rt::event::NewSelection, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedUserKeys, DownOnTheLastRowAndEnterWithNoneSelectedMoveNothing) {
  headless::ScriptedUser user;
  OwnerLoop loop(treeRows());
  const int id = user.waitForWindow(Label);
  user.selectRow(id, Tree, 4);
  user.waitIdle(id);
  user.pressKey(id, headless::key::Down);
  user.clearSelection(id, Tree);
  user.waitIdle(id);
  EXPECT_EQ(user.snapshot(id).controls[Tree - 1].selected, 0);
  user.pressKey(id, rt::key::Enter);  // no row: the key goes to the window as a key
  user.waitIdle(id);
  ASSERT_EQ(loop.seen.size(), 3u);
  EXPECT_EQ(loop.seen[1].event.position, 0);
  EXPECT_EQ(loop.seen[2].event.code, rt::event::PressedKey);
  EXPECT_EQ(loop.seen[2].event.keycode, rt::key::Enter);
}

TEST(ScriptedUserKeys, TabMovesTheFocusSoSpaceAndEnterReachTheNextControl) {
  headless::ScriptedUser user;
  OwnerLoop loop(treeRows());
  const int id = user.waitForWindow(Label);
  user.selectRow(id, Tree, 1);  // focus on the list
  user.waitIdle(id);
  user.pressKey(id, headless::key::Tab);  // to the entry
  user.pressKey(id, rt::key::Enter);
  user.waitIdle(id);
  user.pressKey(id, headless::key::Tab);  // to the check box
  user.pressKey(id, headless::key::Space);
  user.waitIdle(id);
  user.pressKey(id, headless::key::Tab);  // round to the button
  user.pressKey(id, headless::key::Space);
  user.waitIdle(id);
  ASSERT_EQ(loop.seen.size(), 4u);
  EXPECT_EQ(loop.seen[1].event.field, Name);
  EXPECT_EQ(loop.seen[1].event.code, rt::event::Accepted);
  EXPECT_EQ(loop.seen[2].event.field, Flag);
  EXPECT_EQ(loop.seen[2].flag, 1);
  EXPECT_EQ(loop.seen[3].event.field, Ok);
  EXPECT_EQ(loop.seen[3].event.code, rt::event::Accepted);
}

struct RefusedCase {
  const char* name;
  std::function<void(rt::Window&)> prepare;  // run by the owner before the action
  std::function<void(headless::ScriptedUser&, int id)> act;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedActions : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedActions, AreErrorsAndPostNothing) {
  const RefusedCase& c = GetParam();
  headless::ScriptedUser user;
  OwnerLoop loop(treeRows(), [&c](rt::Window& w, const rt::Event& e) {
    if (e.code == rt::event::User && c.prepare) c.prepare(w);
  });
  const int id = user.waitForWindow(Label);
  rt::Event prepare;
  prepare.code = rt::event::User;
  user.post(id, prepare);
  user.waitIdle(id);
  EXPECT_THROW(c.act(user, id), headless::ActionRefused);
  user.waitIdle(id);
  EXPECT_EQ(loop.seen.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedActions,
    ::testing::Values(
        RefusedCase{"PressAHiddenButton", [](rt::Window& w) { w.hide(Ok); },
                    [](auto& u, int id) { u.press(id, Ok); }},
        RefusedCase{"TypeIntoADisabledEntry", [](rt::Window& w) { w.disable(Name); },
                    [](auto& u, int id) { u.typeAndAccept(id, Name, "x"); }},
        RefusedCase{"ActOnAHiddenWindow", [](rt::Window& w) { w.hide(0); },
                    [](auto& u, int id) { u.selectRow(id, Tree, 1); }},
        RefusedCase{"KeyOnAHiddenWindow", [](rt::Window& w) { w.hide(0); },
                    [](auto& u, int id) { u.pressKey(id, rt::key::F11); }},
        RefusedCase{"TickAButton", {}, [](auto& u, int id) { u.tick(id, Ok, true); }},
        RefusedCase{"PressACheckBox", {}, [](auto& u, int id) { u.press(id, Flag); }},
        RefusedCase{"ChooseInAnEntry", {}, [](auto& u, int id) { u.choose(id, Name, 1); }},
        RefusedCase{"SelectARowNotThere", {}, [](auto& u, int id) { u.selectRow(id, Tree, 6); }},
        RefusedCase{"OpenALeaf", {}, [](auto& u, int id) { u.setExpanded(id, Tree, 2, true); }},
        RefusedCase{"PressAFieldNotThere", {}, [](auto& u, int id) { u.press(id, 9); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedUserMessages, WaitIdleNamesTheBoxAndDismissingLetsTheOwnerGoOn) {
  headless::ScriptedUser user;
  int answer = -1;
  OwnerLoop loop({}, [&answer](rt::Window&, const rt::Event& e) {
    if (e.code == rt::event::Accepted) answer = rt::MESSAGE("Seguro?", "Pregunta", rt::icon::Question);
  });
  const int id = user.waitForWindow(Label);
  user.press(id, Ok);
  user.waitForMessage();
  try {
    user.waitIdle(id);
    FAIL() << "a box is waiting";
  } catch (const headless::WaitTimeout& e) {
    EXPECT_NE(std::string(e.what()).find("message \"Pregunta\""), std::string::npos) << e.what();
  }
  const std::vector<rt::MessageRequest> closed = user.dismissMessages();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].text, "Seguro?");
  user.waitIdle(id);
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(user.openMessages().empty());
  user.press(id, Ok);  // a later box is answered at once
  user.waitIdle(id);
  EXPECT_EQ(user.messages().size(), 2u);
}

}  // namespace

// Typing into an entry puts the focus there, and Enter accepts what was typed, as
// at the keyboard: not the entry's value from before.
TEST(ScriptedUserKeys, EnterOnAnEntryAcceptsTheTextTypedIntoIt) {
  headless::ScriptedUser user;
  OwnerLoop loop(treeRows());
  const int id = user.waitForWindow(Label);
  user.typeAndAccept(id, Name, "antes");
  user.selectRow(id, Tree, 1);  // the focus on the list
  user.waitIdle(id);
  user.edit(id, Name, "Parentescos");
  EXPECT_EQ(user.snapshot(id).focus, Name);
  user.pressKey(id, rt::key::Enter);
  user.waitIdle(id);
  const Seen& last = loop.seen.back();
  EXPECT_EQ(last.event.code, rt::event::Accepted);
  EXPECT_EQ(last.event.field, Name);
  EXPECT_EQ(last.event.value, std::optional<std::string>("Parentescos"));
  EXPECT_EQ(rt::clip(last.name), "Parentescos");
  // Accepted, the text is the entry's value: Enter again accepts it unchanged.
  user.pressKey(id, rt::key::Enter);
  user.waitIdle(id);
  EXPECT_EQ(loop.seen.back().event.value, std::optional<std::string>("Parentescos"));
}

// What the window shows as its focus is where the next key goes, at once after Tab.
TEST(ScriptedUserKeys, TheWindowShowsTheFocusTabMovedTo) {
  headless::ScriptedUser user;
  OwnerLoop loop(treeRows());
  const int id = user.waitForWindow(Label);
  user.selectRow(id, Tree, 1);
  user.waitIdle(id);
  ASSERT_EQ(user.snapshot(id).focus, Tree);
  user.pressKey(id, headless::key::Tab);
  EXPECT_EQ(user.snapshot(id).focus, Name);
  user.pressKey(id, headless::key::Tab);
  EXPECT_EQ(user.snapshot(id).focus, Flag);
  EXPECT_NE(headless::describe(user.snapshot(id)).find(" focus 4"), std::string::npos)
      << headless::describe(user.snapshot(id));
  // The window's program moving the focus wins over the earlier Tab.
  user.selectRow(id, Tree, 2);
  user.waitIdle(id);
  EXPECT_EQ(user.snapshot(id).focus, Tree);
}
