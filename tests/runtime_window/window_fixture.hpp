#pragma once
// The test window opened on the test's own thread, bound to the fixture's data.
#include <memory>

#include "recording_backend.hpp"
#include "rt/window.hpp"
#include "test_window.hpp"

namespace testwin {

class OpenWindowTest : public WithRecordingBackend {
 protected:
  // Twenty rows: a head and its children, so that the list scrolls.
  OpenWindowTest() {
    for (int i = 1; i <= 20; ++i)
      rows.rows.push_back(row("fila " + std::to_string(i), i == 1 ? 1 : 2));
    registerTestWindow();
    w = rt::Window::create(Definition, Label,
                           {rt::listBinding(Tree, rows), rt::varBinding(Name, rt::bindText(name)),
                            rt::varBinding(Flag, rt::bindByte(flag))});
    w->open();
  }

  const rt::ControlState& control(const rt::WindowSnapshot& s, int field) {
    return s.controls.at(static_cast<std::size_t>(field - 1));
  }

  TestRows rows;
  rt::String<20> name;
  BYTE flag = 0;
  std::unique_ptr<rt::Window> w;
};

}  // namespace testwin
