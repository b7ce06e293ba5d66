#pragma once
// The menu procedure.
#include <memory>

#include "kove/menu_locals.hpp"

namespace kove {

// Creates the menu window, not yet open, with MenuTree, loc:exact and loc:find bound.
std::unique_ptr<rt::Window> CreateMenuWindow(MenuLocals& loc);

// Runs the menu on the calling thread until its window closes and leaves the
// manager's response in the thread's GlobalResponse.
void TreeApp(MenuServices services);

}  // namespace kove
