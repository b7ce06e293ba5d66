#include "font_config_warmup.hpp"

#include <pthread.h>
#include <sched.h>

#include <system_error>

#include "module_library.hpp"

namespace host {
namespace {

// A new thread is queued on its maker's CPU and, while the maker goes on loading
// Qt, waits there for milliseconds before the scheduler moves it: sent to another
// CPU at once, it reads beside the loading instead of taking turns with it.
void sendElsewhere(std::jthread& thread) {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2) return;
  const int here = sched_getcpu();
  if (here < 0) return;
  CPU_CLR(here, &cpus);
  pthread_setaffinity_np(thread.native_handle(), sizeof cpus, &cpus);
}

}  // namespace

FontConfigWarmup::FontConfigWarmup(const std::string& library) {
  using InitFn = int (*)();
  try {
    // Loaded on this thread, before Qt: loaded on the new one, it would wait for
    // Qt to be loaded first. Kept loaded: Qt links it and finds it read.
    const SharedLibrary fontConfig(library, true);
    const auto init = fontConfig.symbol<InitFn>("FcInit");
    reading_ = std::jthread([init] { init(); });
    sendElsewhere(reading_);
  } catch (const ModuleError&) {
    // No such library here, or not the one Qt reads fonts with: nothing to read.
  } catch (const std::system_error&) {
    // No thread to read on: Qt reads the fonts when it needs them, as it would.
  }
}

}  // namespace host
