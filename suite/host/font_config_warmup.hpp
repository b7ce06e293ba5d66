#pragma once
// Qt reads the system's font configuration (fontconfig) the first time it lays out
// a text: 3 to 10 ms of parsing its files and mapping its caches, on the GUI
// thread, just before the first window is built. Read on a thread of its own while
// the host's configuration, its rights store and Qt load, it is ready when Qt asks.
#include <string>
#include <thread>

namespace host {

inline constexpr const char* fontConfigLibrary = "libfontconfig.so.1";

class FontConfigWarmup {
 public:
  // Starts the reading. Without the library (or a thread to read on) Qt reads fonts
  // its own way, and nothing is started.
  explicit FontConfigWarmup(const std::string& library = fontConfigLibrary);
  // Waits for the reading to end: Qt, reading it a second time beside it, would
  // gain nothing, and the environment it reads must not change under it.
  ~FontConfigWarmup() = default;
  FontConfigWarmup(const FontConfigWarmup&) = delete;
  FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

 private:
  std::jthread reading_;
};

}  // namespace host
