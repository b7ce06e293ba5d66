#include "wl/toolbar_class.hpp"

#include "rt/text.hpp"
#include "rt/window.hpp"

namespace wl {

namespace {

// The toolbar's own controls are those the window names "?Toolbar...".
bool isToolbarControl(const rt::Window& window, LONG control) {
  if (control < 1 || control > window.fieldCount()) return false;
  constexpr std::string_view prefix = "?TOOLBAR";
  const std::string use =
      rt::upper(window.definition().controls[static_cast<std::size_t>(control - 1)].use);
  return use.starts_with(prefix);
}

}  // namespace

void ToolbarClass::Init(rt::Window& window) { window_ = &window; }

void ToolbarClass::Kill() { window_ = nullptr; }

rt::Window* ToolbarClass::Window() const { return window_; }

// The suite's toolbar buttons are pressed with the mouse only: no key to alert.
std::vector<int> ToolbarClass::AlertKeys() const { return {}; }

void ToolbarClass::DisableButton(LONG control, BYTE disable) {
  if (window_ == nullptr || !isToolbarControl(*window_, control)) return;
  if (disable != 0) {
    window_->disable(control);
  } else {
    window_->enable(control);
  }
}

}  // namespace wl
