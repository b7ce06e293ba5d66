#include <gtest/gtest.h>

#include "window_fixture.hpp"

namespace {

using namespace testwin;

class WindowModel : public OpenWindowTest {};

struct ChangeCase {
  const char* name;
  std::function<void(rt::Window&)> change;
  std::function<bool(const rt::WindowSnapshot&)> shows;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class WindowChanges : public OpenWindowTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(WindowChanges, EveryChangeReachesTheBackendAtOnce) {
  const ChangeCase& c = GetParam();
  const std::size_t before = shown->shown().size();
  ASSERT_FALSE(c.shows(shown->last())) << "already shown before " << c.name;
  c.change(*w);
  EXPECT_EQ(shown->shown().size(), before + 1);
  EXPECT_TRUE(c.shows(shown->last())) << c.name;
}

const rt::ControlState& field(const rt::WindowSnapshot& s, int f) {
  return s.controls.at(static_cast<std::size_t>(f - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WindowChanges,
    ::testing::Values(
        ChangeCase{"Title", [](rt::Window& w) { w.setTitle("Otro"); },
                   [](const auto& s) { return s.title == "Otro"; }},
        ChangeCase{"TextOfFieldZeroIsTheTitle", [](rt::Window& w) { w.setText(0, "Cero"); },
                   [](const auto& s) { return s.title == "Cero"; }},
        ChangeCase{"Text", [](rt::Window& w) { w.setText(Ok, "&Salir"); },
                   [](const auto& s) { return field(s, Ok).text == "&Salir"; }},
        ChangeCase{"HideTheWindow", [](rt::Window& w) { w.hide(0); },
                   [](const auto& s) { return s.hidden; }},
        ChangeCase{"HideAControl", [](rt::Window& w) { w.hide(Name); },
                   [](const auto& s) { return field(s, Name).hidden; }},
        ChangeCase{"Disable", [](rt::Window& w) { w.disable(Ok); },
                   [](const auto& s) { return field(s, Ok).disabled; }},
        ChangeCase{"WindowProperty", [](rt::Window& w) { w.setProperty(0, 0x7C86, 10); },
                   [](const auto& s) {
                     return s.properties == std::vector<std::pair<int, LONG>>{{0x7C86, 10}};
                   }},
        ChangeCase{"ControlProperty", [](rt::Window& w) { w.setProperty(Tree, 7, -1); },
                   [](const auto& s) {
                     return field(s, Tree).properties == std::vector<std::pair<int, LONG>>{{7, -1}};
                   }},
        ChangeCase{"Select", [](rt::Window& w) { w.select(Tree, 3); },
                   [](const auto& s) { return field(s, Tree).selected == 3 && s.focus == Tree; }},
        ChangeCase{"Position",
                   [](rt::Window& w) {
                     w.setPosition(Tree, {-1, -1, 50, 60});
                   },
                   [](const auto& s) {
                     return field(s, Tree).at == rt::Rect{1, 20, 50, 60};
                   }},
        ChangeCase{
            "Alert", [](rt::Window& w) { w.alert(rt::key::AltF12); },
            [](const auto& s) { return s.alertedKeys == std::vector<int>{rt::key::AltF12}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A backend keeps what it is handed for as long as the window is shown: a copy of
// the definition for every window would cost each one its controls and images.
TEST_F(WindowModel, EveryWindowOfADefinitionHandsTheBackendTheSameOne) {
  auto second = rt::Window::create(Definition, Label, {rt::listBinding(Tree, rows)});
  second->open();
  const auto definitions = shown->definitions();
  ASSERT_EQ(definitions.size(), 2u);
  EXPECT_EQ(definitions[0].get(), &w->definition());
  EXPECT_EQ(definitions[1].get(), &w->definition());
  EXPECT_EQ(&second->definition(), &w->definition());
}

TEST_F(WindowModel, HiddenAndDisabledFlagsGoBothWays) {
  w->hide(0);
  w->disable(Name);
  EXPECT_TRUE(w->hidden(0));
  EXPECT_TRUE(w->disabled(Name));
  w->unhide(0);
  w->enable(Name);
  EXPECT_FALSE(w->hidden(0));
  EXPECT_FALSE(w->disabled(Name));
  EXPECT_FALSE(shown->last().hidden);
  EXPECT_FALSE(control(shown->last(), Name).disabled);
}

TEST_F(WindowModel, PropertiesReadBackAndUnsetOnesReadZero) {
  w->setProperty(Tree, 0x7C97, 1);
  EXPECT_EQ(w->property(Tree, 0x7C97), 1);
  EXPECT_EQ(w->property(Tree, 0x7C86), 0);
  EXPECT_EQ(w->property(0, 0x7C97), 0);
  EXPECT_EQ(w->property(99, 0x7C97), 0);
}

TEST_F(WindowModel, ListRowsAreReadAgainOnlyWhenDisplayed) {
  rows.rows[0].text = "cambiada";
  w->setTitle("Otro");
  EXPECT_EQ(control(shown->last(), Tree).rows[0].text, "fila 1");
  w->display();
  EXPECT_EQ(control(shown->last(), Tree).rows[0].text, "cambiada");
}

TEST_F(WindowModel, DisplayReadsTheBoundVariables) {
  name = "Luis";
  flag = 1;
  w->select(Ok);
  EXPECT_EQ(control(shown->last(), Name).value, "");
  w->display();
  EXPECT_EQ(control(shown->last(), Name).value, "Luis");
  EXPECT_EQ(control(shown->last(), Flag).value, "1");
}

TEST_F(WindowModel, SetPositionLeavesWhatIsMinusOne) {
  w->setPosition(0, {10, -1, -1, 300});
  EXPECT_EQ(w->getPosition(0), (rt::Rect{10, 0, 200, 300}));
  w->setPosition(Name, {-1, 5, -1, -1});
  EXPECT_EQ(w->getPosition(Name), (rt::Rect{1, 5, 60, 10}));
}

// A sequence of selections, each with the selection and first visible row it
// leaves; the list shows five rows.
struct SelectStep {
  LONG pos;
  LONG choice;
  LONG first;
};

TEST_F(WindowModel, SelectScrollsTheListSoThatTheRowIsVisible) {
  const SelectStep steps[] = {
      {3, 3, 1},                // visible already
      {5, 5, 1},                // the last visible row
      {6, 6, 2},                // one past: scrolls by one
      {15, 15, 11},             // far past: becomes the last visible row
      {12, 12, 11},             // visible
      {4, 4, 4},                // above: becomes the first
      {21, 4, 4},               // no such row: nothing changes
      {-1, 4, 4},   {0, 0, 4},  // no selection
  };
  for (const SelectStep& s : steps) {
    w->select(Tree, s.pos);
    EXPECT_EQ(w->choice(Tree), s.choice) << "select " << s.pos;
    EXPECT_EQ(w->firstVisible(Tree), s.first) << "select " << s.pos;
    EXPECT_EQ(control(shown->last(), Tree).firstVisible, s.first) << "select " << s.pos;
    EXPECT_EQ(w->focus(), Tree);
  }
}

TEST_F(WindowModel, ASmallListShowsOneRow) {
  w->setPosition(Tree, {-1, -1, -1, 7});
  w->select(Tree, 9);
  EXPECT_EQ(w->firstVisible(Tree), 9);
  w->select(Tree, 10);
  EXPECT_EQ(w->firstVisible(Tree), 10);
}

TEST_F(WindowModel, TheViewsScrollingIsTheStartForTheNextSelect) {
  rt::reportFirstVisible(w->id(), Tree, 10);
  EXPECT_EQ(w->firstVisible(Tree), 10);
  w->select(Tree, 12);  // visible from row 10
  EXPECT_EQ(w->firstVisible(Tree), 10);
  w->select(Tree, 3);
  EXPECT_EQ(w->firstVisible(Tree), 3);
}

TEST_F(WindowModel, SelectOnAControlThatIsNoListOnlyGivesTheFocus) {
  w->select(Tree, 2);
  w->select(Name, 5);
  EXPECT_EQ(w->focus(), Name);
  EXPECT_EQ(w->choice(Name), 0);
  EXPECT_EQ(w->choice(Tree), 2);
}

TEST_F(WindowModel, UpdateStoresWhatTheViewReportedAsEdited) {
  rt::reportEdit(w->id(), Name, "Pedro");
  rt::reportEdit(w->id(), Flag, "1");
  EXPECT_EQ(name.str(), "");
  w->update();
  EXPECT_EQ(name.str(), "Pedro");
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(control(shown->last(), Name).value, "Pedro");
  name = "Otro";
  w->update();  // nothing reported since
  EXPECT_EQ(name.str(), "Otro");
}

TEST_F(WindowModel, DisplayDiscardsEditsTheViewReportedBefore) {
  rt::reportEdit(w->id(), Name, "tecleado");
  name = "asignado";
  w->display();
  w->update();
  EXPECT_EQ(name.str(), "asignado");
  EXPECT_EQ(control(shown->last(), Name).value, "asignado");
}

TEST_F(WindowModel, AnAcceptedValueSupersedesAnEarlierEdit) {
  rt::reportEdit(w->id(), Name, "borrador");
  rt::Event e;
  e.code = rt::event::Accepted;
  e.field = Name;
  e.value = "final";
  w->post(e);
  w->nextEvent();
  w->update();
  EXPECT_EQ(name.str(), "final");
}

TEST_F(WindowModel, AStoredValueIsCutToTheVariablesWidth) {
  rt::Event e;
  e.code = rt::event::Accepted;
  e.field = Name;
  e.value = std::string(30, 'x');
  w->post(e);
  EXPECT_EQ(w->nextEvent().value, std::string(30, 'x'));
  EXPECT_EQ(name.str(), std::string(20, 'x'));
  EXPECT_EQ(control(shown->last(), Name).value, std::string(20, 'x'));
}

}  // namespace
