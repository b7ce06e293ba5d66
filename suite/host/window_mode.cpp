#include "window_mode.hpp"

#include "module_library.hpp"

namespace host {

int runWindowMode(WindowMode& mode, std::optional<FontConfigWarmup>& fonts) {
  // Kept loaded: Qt's own state must not be torn down under static destructors.
  const SharedLibrary view(ModuleLibrary::inPrivateFolder("libkove_host_window.so"), true);
  fonts.reset();
  return view.symbol<WindowModeFn>(windowModeEntry)(mode);
}

}  // namespace host
