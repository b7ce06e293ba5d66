#include "module_globals.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kove/menu_window.hpp"
#include "rt/thread.hpp"
#include "rt/user_folders.hpp"

namespace kove::module {

namespace {

// A thread's own status, cached; the object belongs to ThreadErrorStatuses.
thread_local wl::ErrorStatusClass* threadStatus = nullptr;

const char* state(const void* manager) { return manager != nullptr ? "set" : "empty"; }

}  // namespace

void LifecycleTrace::record(std::string step) {
  void (*listener)(const char*) = nullptr;
  {
    std::lock_guard lock(mutex_);
    steps_.push_back(step);
    listener = listener_;
  }
  if (listener != nullptr) listener(step.c_str());
}

const char* LifecycleTrace::text() {
  std::lock_guard lock(mutex_);
  text_.clear();
  for (const std::string& s : steps_) text_ += s + '\n';
  return text_.c_str();
}

void LifecycleTrace::setListener(void (*listener)(const char*)) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

wl::ErrorStatusClass& ThreadErrorStatuses::forThisThread() {
  if (threadStatus == nullptr) {
    std::lock_guard lock(mutex_);
    auto status = std::make_unique<wl::ErrorStatusClass>();
    threadStatus = status.get();
    byThread_.emplace_back(std::this_thread::get_id(), std::move(status));
  }
  return *threadStatus;
}

void ThreadErrorStatuses::endThisThread() {
  std::lock_guard lock(mutex_);
  std::erase_if(byThread_, [](const auto& entry) { return entry.first == std::this_thread::get_id(); });
  threadStatus = nullptr;
}

namespace {

void threadStarted() { globals().threadStatuses.forThisThread(); }
void threadEnded() { globals().threadStatuses.endThisThread(); }

// Constructed when the library loads, destroyed when it unloads.
Globals theGlobals;

}  // namespace

Globals& globals() { return theGlobals; }

Globals::Globals() {
  threadHooks = rt::addThreadHooks({threadStarted, threadEnded});
  registerMenuWindow();
  threadStatuses.forThisThread();
  trace.record("load: runtime");
  translator.emplace();
  trace.record("load: construct ModuleTranslator");
  matcher.emplace();
  trace.record("load: construct ModuleMatcher");
  defaultErrors.emplace();
  trace.record("load: construct DefaultErrors");
  defaultSettings.emplace();
  trace.record("load: construct DefaultSettings");
  defaultErrors->Init(threadStatuses.forThisThread());
  trace.record("load: DefaultErrors.Init");
  // The module's own settings are the user's state, never the current folder's
  // (without a home folder, none).
  const std::filesystem::path state = rt::suiteFolder(rt::stateHome());
  defaultSettings->Init(state.empty() ? std::string() : (state / "KOVE.INI").string(), 0, 0);
  trace.record("load: DefaultSettings.Init");
  settings = &*defaultSettings;
  trace.record("load: ModuleSettings = DefaultSettings");
  if (errors.load() == nullptr) errors = &*defaultErrors;
  trace.record("load: ModuleErrors = DefaultErrors");
  translator->Init();
  trace.record("load: ModuleTranslator.Init");
  matcher->Init();
  trace.record("load: ModuleMatcher.Init");
  matcher->SetOption(1, 1);
  trace.record("load: ModuleMatcher.SetOption(1, 1)");
  matcher->SetOption(2, 0);
  trace.record("load: ModuleMatcher.SetOption(2, 0)");
}

Globals::~Globals() {
  // No thread hook may run into globals being destroyed.
  rt::removeThreadHooks(threadHooks);
  matcher->Kill();
  translator->Kill();
  defaultSettings->Kill();
  trace.record("unload: Kill ModuleMatcher, ModuleTranslator, DefaultSettings");
  settings = nullptr;
  errors = nullptr;
  trace.record(std::string("unload: ModuleSettings ") + state(settings.load()) + ", ModuleErrors " +
               state(errors.load()));
  defaultSettings.reset();
  defaultErrors.reset();
  translator.reset();
  trace.record("unload: destroyed DefaultSettings, DefaultErrors, ModuleTranslator");
}

}  // namespace kove::module
