/*
 * Checks a window's life from creation to closing. The parameterised part passes bad names or
 * bindings to create() and expects an error that names the fault. The rest follows a good window:
 * it takes its state from the definition and the bound variables, gets an owner thread and becomes
 * reachable by id when opened, and loses its registration when closed or destroyed. The last test
 * covers the byte binding alone, without a window.
 */
#include <gtest/gtest.h>

#include "recording_backend.hpp"
#include "rt/window.hpp"
#include "test_window.hpp"

namespace {

using testwin::Definition;
using testwin::Label;

struct CreateErrorCase {
  const char* name;
  const char* definition;
  const char* label;
  // Builds the bindings from objects the test passes in, so they refer to variables that are alive
  // during the create() call.
  std::function<std::vector<rt::Binding>(rt::ListSource&, rt::String<20>&)> bindings;
  const char* mentions;  // what the message must name
};

void PrintTo(const CreateErrorCase& c, std::ostream* os) { *os << c.name; }

class WindowCreateErrors : public ::testing::TestWithParam<CreateErrorCase> {
 protected:
  // No backend is installed for these cases, as creation should fail before there is a window to
  // show.
  void SetUp() override { testwin::registerTestWindow(); }
};

TEST_P(WindowCreateErrors, ThrowsNamingTheFault) {
  const CreateErrorCase& c = GetParam();
  testwin::TestRows rows;
  rt::String<20> text;
  try {
    rt::Window::create(c.definition, c.label, c.bindings(rows, text));
    // Reached only if create() did not throw. An exception of another type is not caught here, and
    // gtest reports it as a failure.
    FAIL() << "created a window for " << c.name;
  } catch (const rt::WindowCreateError& e) {
    EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
  }
}

using rt::listBinding;
using rt::varBinding;

// Fields are numbered from 1 to 4: button, list, entry, check box. So 0 and 5 lie just outside the
// range, and the cases on fields 1 to 3 pair a control with a binding it cannot take.
INSTANTIATE_TEST_SUITE_P(
    Faults, WindowCreateErrors,
    ::testing::Values(
        CreateErrorCase{"UnknownDefinition", "TEST$none", "W1",
                        [](auto&, auto&) { return std::vector<rt::Binding>{}; }, "TEST$none"},
        CreateErrorCase{"UnknownLabel", "TEST$win", "W9",
                        [](auto&, auto&) { return std::vector<rt::Binding>{}; }, "W9"},
        CreateErrorCase{"FieldZero", "TEST$win", "W1",
                        [](auto& l, auto&) { return std::vector{listBinding(0, l)}; }, "field 0"},
        CreateErrorCase{"FieldPastTheLast", "TEST$win", "W1",
                        [](auto& l, auto&) { return std::vector{listBinding(5, l)}; }, "field 5"},
        CreateErrorCase{"ListOnAnEntry", "TEST$win", "W1",
                        [](auto& l, auto&) { return std::vector{listBinding(3, l)}; }, "?Name"},
        CreateErrorCase{"ListOnAButton", "TEST$win", "W1",
                        [](auto& l, auto&) { return std::vector{listBinding(1, l)}; }, "?Ok"},
        CreateErrorCase{"VariableOnAList", "TEST$win", "W1",
                        [](auto&, auto& t) { return std::vector{varBinding(2, rt::bindText(t))}; },
                        "?Tree"},
        CreateErrorCase{"VariableOnAButton", "TEST$win", "W1",
                        [](auto&, auto& t) { return std::vector{varBinding(1, rt::bindText(t))}; },
                        "?Ok"},
        CreateErrorCase{"EmptyVariable", "TEST$win", "W1",
                        [](auto&, auto&) { return std::vector{varBinding(3, {})}; }, "?Name"},
        CreateErrorCase{
            "BoundTwice", "TEST$win", "W1",
            [](auto&, auto& t) {
              // Either binding would be accepted alone. The fault is that both claim field 3.
              return std::vector{varBinding(3, rt::bindText(t)), varBinding(3, rt::bindText(t))};
            },
            "twice"}),
    [](const auto& info) { return std::string(info.param.name); });

class WindowCreate : public testwin::WithRecordingBackend {
 protected:
  void SetUp() override { testwin::registerTestWindow(); }
};

TEST_F(WindowCreate, StartsFromTheDefinitionAndTheBoundVariables) {
  testwin::TestRows rows({testwin::row("uno"), testwin::row("dos")});
  rt::String<20> name("Ana");
  BYTE flag = 1;
  auto w = rt::Window::create(
      Definition, Label,
      {listBinding(testwin::Tree, rows), varBinding(testwin::Name, rt::bindText(name)),
       varBinding(testwin::Flag, rt::bindByte(flag))});
  EXPECT_EQ(w->fieldCount(), 4);
  // Names are matched whatever their case, and an unknown one gives 0, which is no control's
  // number.
  EXPECT_EQ(w->field("?name"), testwin::Name);
  EXPECT_EQ(w->field("?Missing"), 0);
  // Creating a window does not tie it to a thread. The owner is the thread that calls open(), as
  // checked further down.
  EXPECT_EQ(w->ownerThread(), 0);
  EXPECT_EQ(w->title(), "Prueba");
  EXPECT_EQ(w->text(testwin::Ok), "&Aceptar");
  // The window's own place defaults to 0, 0; its size is the definition's.
  EXPECT_EQ(w->getPosition(0), (rt::Rect{0, 0, 200, 150}));
  EXPECT_EQ(w->getPosition(testwin::Tree), (rt::Rect{1, 20, 100, testwin::TreeHeight}));

  w->open();
  EXPECT_EQ(w->ownerThread(), rt::THREAD());
  EXPECT_EQ(shown->openedLabels(), std::vector<std::string>{"W1"});
  const rt::WindowSnapshot s = shown->last();
  EXPECT_EQ(s.id, w->id());
  EXPECT_EQ(s.label, "W1");
  EXPECT_EQ(s.definition, "TEST$win");
  EXPECT_EQ(s.thread, rt::THREAD());
  ASSERT_EQ(s.controls.size(), 4u);
  // Controls are stored from index 0 and fields count from 1, hence the - 1.
  EXPECT_EQ(s.controls[testwin::Tree - 1].rows, rows.rows);
  EXPECT_EQ(s.controls[testwin::Name - 1].value, "Ana");  // without the blanks of its width
  EXPECT_EQ(s.controls[testwin::Flag - 1].value, "1");
}

TEST_F(WindowCreate, AnOpenWindowIsRegisteredUntilItCloses) {
  auto w = rt::Window::create(Definition, Label, {});
  // The window has an id already, but posting by id is refused until it is open, and again once it
  // has closed.
  EXPECT_FALSE(rt::postEvent(w->id(), {}));
  w->open();
  EXPECT_TRUE(w->isOpen());
  // The label filter ignores case: "w1" finds the window labelled W1.
  EXPECT_EQ(rt::openWindows("w1"), std::vector<int>{w->id()});
  EXPECT_TRUE(rt::openWindows("OTHER").empty());
  w->close();
  EXPECT_FALSE(w->isOpen());
  EXPECT_TRUE(rt::openWindows().empty());
  EXPECT_FALSE(rt::postEvent(w->id(), {}));
  EXPECT_EQ(shown->closedIds(), std::vector<int>{w->id()});
  // On a closed window nextEvent() returns CloseWindow instead of waiting, so an event loop still
  // ends.
  EXPECT_EQ(w->nextEvent().code, rt::event::CloseWindow);
}

TEST_F(WindowCreate, EventsPostedBeforeOpeningWaitButThoseLeftAtClosingAreDropped) {
  auto w = rt::Window::create(Definition, Label, {});
  // Posted on the window object itself, which queues the event even though posting by id would be
  // refused at this point.
  w->post(rt::event::User);
  w->open();
  ASSERT_TRUE(w->hasEvents());
  EXPECT_EQ(w->nextEvent().code, rt::event::User);
  w->post(rt::event::User + 1);
  w->close();
  // Posted after closing, and so dropped as well. Reopening must show neither this event nor the
  // one left unread at close().
  w->post(rt::event::User + 2);
  w->open();
  EXPECT_FALSE(w->hasEvents());
  EXPECT_EQ(rt::openWindows(), std::vector<int>{w->id()});
}

TEST_F(WindowCreate, DestroyingAnOpenWindowClosesIt) {
  // Kept outside the block because the window is gone by the time its id is checked.
  int id = 0;
  {
    auto w = rt::Window::create(Definition, Label, {});
    w->open();
    id = w->id();
  }
  EXPECT_TRUE(rt::openWindows().empty());
  EXPECT_EQ(shown->closedIds(), std::vector<int>{id});
}

TEST(BindByte, ReadsAndWritesTheNumberAsText) {
  BYTE b = 7;
  rt::VarRef v = rt::bindByte(b);
  EXPECT_EQ(v.get(), "7");
  v.set("1");
  EXPECT_EQ(b, 1);
  // Text that is not a number stores 0 and does not leave the earlier 1 in place.
  v.set("x");  // no number
  EXPECT_EQ(b, 0);
}

}  // namespace
