#pragma once
// Opens a menu on the Qt view (offscreen), waits until it has settled and been
// painted, and writes a PNG of its window.
#include <string>

#include "menu_launcher.hpp"

namespace qtview {
class QtBackend;
}

namespace host {

// expanded: "Expandir Todo" is pressed first. False when no menu window came up
// or the file could not be written (the reason on stderr).
bool screenshotMenu(const MenuLauncher& launcher, qtview::QtBackend& backend, const std::string& file,
                    bool expanded);

// GUI thread: runs the Qt loop until the window has handled every event and the
// view has drawn every report, up to a bound; false when the bound passed.
bool settle(qtview::QtBackend& backend, int windowId);

}  // namespace host
