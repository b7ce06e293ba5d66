#pragma once
// A small window shaped like the menu's where it matters: field 2 is the tree list,
// field 6 the find entry, and the window is 225 x 360.
#include <string>

#include "rt/definition.hpp"

namespace testing_support {

inline constexpr const char* treeDefinition = "TEST$tree";
inline constexpr const char* treeLabel = "TREE$WINDOW";
inline constexpr int windowHeight = 360;
inline constexpr int listTop = 20;

inline void registerTreeWindow() {
  rt::WindowDef window;
  window.label = treeLabel;
  window.title = "Arbol de prueba";
  window.at = {0, 0, 225, windowHeight};
  const auto control = [&window](rt::ControlKind kind, std::string_view use, rt::Rect at) {
    window.controls.push_back(rt::makeControl(kind, use, "", at));
  };
  control(rt::ControlKind::Button, "?Button1", {4, 4, 60, 12});
  control(rt::ControlKind::List, "?List1", {4, listTop, 217, 200});
  window.controls.back().format = "88L(2)*ITQ'Nombre del Procedimiento'";
  control(rt::ControlKind::Sheet, "?Sheet1", {70, 2, 150, 16});
  control(rt::ControlKind::Tab, "?Tab1", {72, 4, 146, 12});
  control(rt::ControlKind::Check, "?loc:exact", {76, 6, 40, 10});
  control(rt::ControlKind::Entry, "?loc:find", {120, 6, 96, 10});
  window.controls.back().picture = "s255";
  rt::registerDefinition(treeDefinition, std::move(window));
}

}  // namespace testing_support
