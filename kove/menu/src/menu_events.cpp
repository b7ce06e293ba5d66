// What the menu does with its controls and window events.
#include <utility>

#include "denta/session.hpp"
#include "kove/dispatch.hpp"
#include "kove/fields.hpp"
#include "kove/menu_window_manager.hpp"
#include "kove/tree_navigation.hpp"
#include "modules/procedures.hpp"
#include "rt/events.hpp"
#include "rt/thread.hpp"
#include "wl/levels.hpp"
#include "menu_codes.hpp"

namespace kove {

using namespace codes;

namespace {

// The tree list keeps 9 units narrower and 89 units shorter than the window.
constexpr int listWidthMargin = 9;
constexpr int listHeightMargin = 89;

}  // namespace

BYTE MenuWindowManager::TakeAccepted() {
  const BYTE level = WindowManager::TakeAccepted();
  rt::Window& w = window();
  switch (rt::ACCEPTED()) {
    case field::Button1:
      Update();
      // The thread runs on by itself; loc:thread keeps naming the last option started.
      rt::START("Treka:BrwBAT", Treka::BrwBAT, optionStackSize);
      Reset(0);
      break;
    case field::List1:
      loc_.choice = w.choice(field::List1);
      if (loc_.tree.get(static_cast<std::size_t>(loc_.choice)) != rt::NoError) return wl::level::Notify;
      DispatchNode(loc_.tree, w, loc_.launch);
      w.select(field::List1, loc_.choice);
      w.setProperty(0, propChoiceMark, 10);
      w.display();
      Update();
      break;
    case field::Find:
      loc_.searchFromTop =
          SearchMenuTree(loc_.tree, w, loc_.find, loc_.exact, std::exchange(loc_.searchFromTop, false));
      break;
    case field::List2: {
      ExpandAll(loc_.tree);
      // The lists show MenuTree as last displayed: the opened branches must show.
      w.display();
      const LONG picked = w.choice(field::List2);
      loc_.tree.get(static_cast<std::size_t>(picked));
      w.select(field::List1, picked);
      if (loc_.exact != 0) {
        // The key press reaches no handler; the posted Accepted of ?List1 comes back
        // here and carries out the node now selected in the tree, once.
        w.pressKey(rt::key::MouseLeft2);
        w.post(rt::event::Accepted, field::List1);
      }
      break;
    }
    case field::Button7:
      Update();
      ExpandAll(loc_.tree);
      loc_.pos = 1;
      loc_.tree.get(1);
      w.display();
      break;
    case field::Button4:
      Update();
      w.hide(0);
      rt::NOTIFY(notifyHidden, hostThread, loc_.launch.thread);
      break;
    case field::Button8:
      Update();
      CollapseAll(loc_.tree, loc_.pos, w);
      break;
    default:
      break;
  }
  return level;
}

BYTE MenuWindowManager::TakeNewSelection() {
  const BYTE level = WindowManager::TakeNewSelection();
  if (rt::FIELD() == field::List1) {
    // With no row selected the buffer keeps the node last fetched.
    loc_.pos = window().choice(field::List1);
    loc_.tree.get(static_cast<std::size_t>(loc_.pos));
    loc_.find = loc_.tree.rec.TEXTO.clipped();
    window().display();
  }
  return level;
}

BYTE MenuWindowManager::TakeWindowEvent() {
  rt::Window& w = window();
  switch (rt::EVENT()) {
    case eventShowAgain:
      w.unhide(0);
      w.display();
      break;
    case eventSessionChanged:
      if (GLO::GLO::QVARIA.longAt(GLO::GLO::QVARIA_EVENT_LONG) != 0) w.setProperty(0, propRaised, 1);
      break;
    case rt::event::Sized: {
      const rt::Rect client = w.getPosition(0);
      w.setPosition(field::List1, {-1, -1, client.width - listWidthMargin, client.height - listHeightMargin});
      break;
    }
    default:
      break;
  }
  const BYTE level = WindowManager::TakeWindowEvent();
  if (rt::EVENT() != rt::event::AlertKey) return level;
  switch (rt::KEYCODE()) {
    case rt::key::AltF11:
      BringTechnicalFile();
      return level;
    case rt::key::AltF12:
      return DefineSecurity(level);
    default:
      return level;
  }
}

}  // namespace kove
