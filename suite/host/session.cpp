#include "session.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "rt/thread.hpp"
#include "signal_watch.hpp"

namespace host {
namespace {

using namespace std::chrono_literals;
constexpr auto shutdownBound = 10s;

}  // namespace

Session::Session(const HostConfig& config)
    : module_(std::in_place, ModuleLibrary::module()),
      launcher_(module_->treeApp(), config.request) {
  errors_.Init(status_);
  settings_.Init(config.file);
  module_->init(errors_, settings_);
}

void Session::end() {
  std::call_once(ended_, [this] {
    // No menu opened from now on runs the module's code.
    launcher_.stop();
    if (!rt::shutdown(shutdownBound)) {
      // Unloading now would pull code from under running threads.
      std::cerr << "kove-host: threads still running after " << shutdownBound.count() << " s; not unloading\n";
      std::fflush(nullptr);
      std::_Exit(1);
    }
    module_->kill();
    module_.reset();
  });
}

void endOnSignal(Session& session, int signal) {
  session.end();
  std::fflush(nullptr);
  std::_Exit(SignalWatch::exitCode(signal));
}

}  // namespace host
