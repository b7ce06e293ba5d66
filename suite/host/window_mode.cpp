#include "window_mode.hpp"

#include "font_config_warmup.hpp"
#include "module_library.hpp"

namespace host {

int runWindowMode(WindowMode& mode) {
  // Kept loaded: Qt's own state must not be torn down under static destructors.
  const SharedLibrary view = [] {
    // The fonts are read while Qt loads, and done before any of Qt runs.
    const FontConfigWarmup fonts;
    return SharedLibrary(ModuleLibrary::besideExecutable("libkove_host_window.so"), true);
  }();
  return view.symbol<WindowModeFn>(windowModeEntry)(mode);
}

}  // namespace host
