#include "rights_commands.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "exit_codes.hpp"
#include "host_config.hpp"
#include "output.hpp"
#include "rt/file_write.hpp"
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

int dumpRights(const Options& o, const wek40::StoreName& store) {
  const std::string text = wek40::storeAsText(store);
  if (o.modeFile == "-") {
    std::cout << text << std::flush;
    if (std::cout) return exitDone;
    printError(std::string("standard output: cannot be written: ") + std::strerror(errno));
    return exitFailed;
  }
  // A dump never takes the place of the store it reads (nor of its journal files)
  // or of the configuration naming it.
  std::vector<std::string> kept;
  if (store.kind == wek40::StoreKind::File) {
    for (const char* part : {"", "-wal", "-shm", "-journal"}) kept.push_back(store.name + part);
  }
  if (o.store.empty()) kept.push_back(o.config.value_or(KOVE_DEFAULT_CONFIG));
  try {
    rt::writeWholeFile(o.modeFile, text, kept);
  } catch (const rt::FileWriteError& e) {
    printError(e.what());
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
  return dumpRights(o, store);
}

}  // namespace host
