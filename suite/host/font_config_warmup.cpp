#include "font_config_warmup.hpp"

#include <system_error>

namespace host {

FontConfigWarmup::FontConfigWarmup(const std::string& library) {
  using InitFn = int (*)();
  try {
    // Loaded on this thread, before Qt: loaded on the new one, it would wait for
    // Qt to be loaded first.
    library_.emplace(library, true);
    const auto init = library_->symbol<InitFn>("FcInit");
    reading_ = std::jthread([init] { init(); });
  } catch (const ModuleError&) {
    // No such library here, or not the one Qt reads fonts with: nothing to read.
  } catch (const std::system_error&) {
    // No thread to read on: Qt reads the fonts when it needs them, as it would.
  }
}

}  // namespace host
