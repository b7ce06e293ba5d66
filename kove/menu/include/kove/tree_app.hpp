#pragma once
// The menu procedure.
#include "kove/menu_locals.hpp"

namespace kove {

// Runs the menu on the calling thread until its window closes and leaves the
// manager's response in the thread's GlobalResponse.
void TreeApp(MenuServices services);

}  // namespace kove
