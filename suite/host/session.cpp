#include "session.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "signal_watch.hpp"

namespace host {
namespace {

using namespace std::chrono_literals;
constexpr auto shutdownBound = 10s;

// Work a window dropped unsaved as the process ended (a journal call ending in
// ".DROP"), said on stderr too: the journal may be printed nowhere.
void tellDropped(std::uint64_t after) {
  for (const rt::JournalEntry& entry : rt::journal().entries()) {
    if (entry.seq <= after || !entry.call.ends_with(".DROP")) continue;
    std::string fields = entry.line();
    fields.erase(0, fields.find('\t', fields.find('\t') + 1) + 1);  // seq and thread
    std::replace(fields.begin(), fields.end(), '\t', ' ');
    std::cerr << "kove-host: dropped unsaved changes as the session ended: " << fields << '\n';
  }
}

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
    const std::vector<rt::JournalEntry> before = rt::journal().entries();
    const std::uint64_t mark = before.empty() ? 0 : before.back().seq;
    const bool ended = rt::shutdown(shutdownBound);
    tellDropped(mark);
    if (!ended) {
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
