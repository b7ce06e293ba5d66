#pragma once
// A toolbar attached to a window manager: the browse and form buttons that a
// window may have, enabled or disabled as the window's state asks.
#include <vector>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {
class Window;
}

namespace wl {

class KOVE_API ToolbarClass {
 public:
  void Init(rt::Window& window);
  void Kill();
  rt::Window* Window() const;
  // Keys the toolbar wants alerted on its window.
  std::vector<int> AlertKeys() const;
  // Disables or enables one of the toolbar's own controls, when the window has it.
  void DisableButton(LONG control, BYTE disable);

 private:
  rt::Window* window_ = nullptr;
};

}  // namespace wl
