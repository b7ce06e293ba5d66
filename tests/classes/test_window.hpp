#pragma once
// A small window of the tests' own: a button, a tree list, an entry, a check box
// and a toolbar button, registered once under "CLASSES$test".
#include <string>
#include <string_view>

#include "rt/definition.hpp"

namespace classes_test {

inline constexpr std::string_view definition = "CLASSES$test";
inline constexpr std::string_view mainLabel = "MAIN$WINDOW";
inline constexpr std::string_view nestedLabel = "NESTED$WINDOW";

namespace field {
inline constexpr int Button = 1;
inline constexpr int List = 2;
inline constexpr int Entry = 3;
inline constexpr int Check = 4;
inline constexpr int ToolbarInsert = 5;
}  // namespace field

inline rt::WindowDef makeWindow(std::string_view label, std::string_view title) {
  rt::WindowDef w;
  w.label = label;
  w.title = title;
  w.at = {0, 0, 200, 120};
  auto control = [&w](rt::ControlKind kind, std::string_view use, std::string_view text) {
    w.controls.push_back(rt::makeControl(kind, use, text, {}));
  };
  control(rt::ControlKind::Button, "?Button1", "&Aceptar");
  control(rt::ControlKind::List, "?List1", "");
  control(rt::ControlKind::Entry, "?loc:find", "");
  control(rt::ControlKind::Check, "?loc:exact", "Exactamente");
  control(rt::ControlKind::Button, "?ToolbarInsert", "Agregar");
  return w;
}

// Registers both windows; a second registration replaces the first, so every
// test may call it.
inline void registerWindows() {
  rt::registerDefinition(definition, makeWindow(mainLabel, "Ventana de prueba"));
  rt::registerDefinition(definition, makeWindow(nestedLabel, "Ventana anidada"));
}

}  // namespace classes_test
