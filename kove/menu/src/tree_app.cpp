#include "kove/tree_app.hpp"

#include <memory>

#include "denta/session.hpp"
#include "kove/fields.hpp"
#include "kove/menu_window.hpp"
#include "kove/menu_window_manager.hpp"
#include "wl/error_class.hpp"
#include "wl/levels.hpp"

namespace kove {

MenuLocals::MenuLocals(MenuServices s) : services(s) {}
MenuLocals::~MenuLocals() = default;

std::unique_ptr<rt::Window> CreateMenuWindow(MenuLocals& loc) {
  return rt::Window::create(menuDefinitionName, menuWindowLabel,
                            {rt::listBinding(field::List1, loc.tree),
                             rt::varBinding(field::Exact, rt::bindByte(loc.exact)),
                             rt::varBinding(field::Find, rt::bindText(loc.find)),
                             rt::listBinding(field::List2, loc.tree)});
}

void TreeApp(MenuServices services) {
  auto loc = std::make_unique<MenuLocals>(services);
  try {
    loc->window = CreateMenuWindow(*loc);
  } catch (const rt::WindowCreateError& e) {
    // Only a module whose definition was never registered gets here.
    services.errors.Throw(0, e.what());
    denta::GlobalResponse() = wl::response::Cancelled;
    return;
  }
  loc->manager = std::make_unique<MenuWindowManager>(*loc);
  denta::GlobalResponse() = loc->manager->Run();
  // Releases the manager, the window, the field queue, the control-name queue and
  // MenuTree, in that order.
  loc.reset();
}

}  // namespace kove
