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

// Run by the database's owner, as the role its conninfo, PGUSER or the system
// account names; the password from ~/.pgpass (or none, with peer authentication).
int initServer(const Options& o) {
  const std::string file = o.config.value_or(KOVE_DEFAULT_CONFIG);
  const HostConfig config = loadHostConfig(file);
  if (config.rightsServer.empty())
    throw ConfigError(file, 0, "names no rights server: --init-server needs [rights] server = ...");
  const wek40::ServerSchemaChange change = wek40::initServerStore(rightsStoreOf(config));
  if (change.found == change.now)
    std::cout << "kove-host: the rights server's schema kove is at version " << change.now << ", nothing to do\n";
  else if (change.found == 0)
    std::cout << "kove-host: schema kove created on the rights server, version " << change.now << '\n';
  else
    std::cout << "kove-host: schema kove migrated from version " << change.found << " to " << change.now << '\n';
  return std::cout.flush() ? exitDone : exitFailed;
}

}  // namespace

int runRightsCommand(const Options& o) {
  if (o.mode == Mode::InitServer) return initServer(o);
  const wek40::StoreName store = commandStore(o);
  if (o.mode == Mode::LoadRights) {
    wek40::copyTextIntoStore(o.modeFile, store);
    return exitDone;
  }
  return dumpRights(o.modeFile, store);
}

}  // namespace host
