#include "rights_commands.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "exit_codes.hpp"
#include "host_config.hpp"
#include "wek40/rights_store.hpp"

namespace host {
namespace {

// The store a rights command works on: --store, or the configuration's.
wek40::StoreName commandStore(const Options& o) {
  if (!o.store.empty()) return {wek40::StoreKind::File, o.store};
  const std::string file = o.config.value_or(KOVE_DEFAULT_CONFIG);
  const HostConfig config = loadHostConfig(file);
  if (!config.rightsFile.empty()) throw ConfigError(file, 0, "names a rights file, not a store: give --store FILE");
  return rightsStoreOf(config);
}

int dumpRights(const std::string& target, const wek40::StoreName& store) {
  const std::string text = wek40::storeAsText(store);
  if (target == "-") {
    std::cout << text << std::flush;
    return std::cout ? exitDone : exitFailed;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "kove-host: " << target << ": cannot be written\n";
    return exitFailed;
  }
  return exitDone;
}

// The load runs whole or not at all: a signal is looked for just before the
// commit, and one that came rolls it back. A store file the load created goes.
int loadRights(const std::string& text, const wek40::StoreName& store, CommandEnd& end) {
  namespace fs = std::filesystem;
  const bool created = store.kind == wek40::StoreKind::File && !fs::exists(store.name);
  auto held = end.hold();
  try {
    wek40::copyTextIntoStore(text, store, [&end] {
      if (end.pending()) throw CommandEnd::Interrupted{};
    });
  } catch (const CommandEnd::Interrupted&) {
    std::error_code ignored;
    if (created) fs::remove(store.name, ignored);
    end.endForSignal(std::move(held), created ? "the load was rolled back; no store was made"
                                              : "the load was rolled back; the store is as it was");
  }
  if (end.pending()) end.endForSignal(std::move(held), "it came after the rights were loaded");
  return exitDone;
}

}  // namespace

int runRightsCommand(const Options& o, const SignalWatch& signals) {
  // The signals stay blocked for the whole process: here they end the command.
  CommandEnd end(signals, o.mode == Mode::LoadRights);
  const wek40::StoreName store = commandStore(o);
  if (o.mode == Mode::LoadRights) return end.finish(loadRights(o.modeFile, store, end));
  return end.finish(dumpRights(o.modeFile, store));
}

}  // namespace host
