#include "rights_commands.hpp"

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

}  // namespace

int runRightsCommand(const Options& o) {
  const wek40::StoreName store = commandStore(o);
  if (o.mode == Mode::LoadRights) {
    wek40::copyTextIntoStore(o.modeFile, store);
    return exitDone;
  }
  return dumpRights(o.modeFile, store);
}

}  // namespace host
