#pragma once
// The module's globals: created when the library loads, shut down when it unloads.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "wl/error_class.hpp"
#include "wl/fuzzy_class.hpp"
#include "wl/ini_class.hpp"
#include "wl/translator_class.hpp"

namespace kove::module {

// The steps of the lifecycle as they happen, for the diagnostic exports.
class LifecycleTrace {
 public:
  void record(std::string step);
  // Every step so far, one a line; valid until the next call.
  const char* text();
  void setListener(void (*listener)(const char*));

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
  std::string text_;
  void (*listener_)(const char*) = nullptr;
};

// ThreadErrorStatus of every thread: made by the thread-start hook for threads of
// the runtime, on first use for any other thread, and owned here so that nothing of
// it outlives the module.
class ThreadErrorStatuses {
 public:
  wl::ErrorStatusClass& forThisThread();
  void endThisThread();

 private:
  std::mutex mutex_;
  // A vector, not a map: a map's node insertion pulls in a unique symbol of the C++
  // library that would keep the module from ever unloading.
  std::vector<std::pair<std::thread::id, std::unique_ptr<wl::ErrorStatusClass>>> byThread_;
};

struct Globals {
  Globals();
  ~Globals();
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;

  LifecycleTrace trace;
  ThreadErrorStatuses threadStatuses;
  int threadHooks = 0;
  std::optional<wl::TranslatorClass> translator;  // ModuleTranslator
  std::optional<wl::FuzzyClass> matcher;          // ModuleMatcher
  std::optional<wl::ErrorClass> defaultErrors;    // DefaultErrors
  std::optional<wl::INIClass> defaultSettings;    // DefaultSettings
  // Read by menus on any thread; set by Init and by the load and unload steps.
  std::atomic<wl::ErrorClass*> errors{nullptr};  // ModuleErrors
  std::atomic<wl::INIClass*> settings{nullptr};  // ModuleSettings
  // Tested and set by the host's one calling thread.
  std::uint8_t initDone = 0;
  std::uint8_t killDone = 0;
};

Globals& globals();

}  // namespace kove::module
