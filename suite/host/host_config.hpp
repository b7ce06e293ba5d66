#pragma once
// The host's configuration file: the session the menu runs under and the rights
// file that answers its questions. Holds no password.
#include <stdexcept>
#include <string>

#include "denta/session.hpp"
#include "input_error.hpp"
#include "rt/types.hpp"
#include "wek40/rights_store.hpp"

namespace host {

struct HostConfig {
  std::string file;  // the configuration file as named
  denta::SessionValues session;  // [glo] and [wek]
  // [menu]
  BYTE request = 0;  // GlobalRequest of every menu's thread
  // [rights]: exactly one of the three
  std::string rightsFile;    // a text rights file, resolved against the configuration file's folder
  std::string rightsStore;   // a store file, resolved the same way
  std::string rightsServer;  // a PostgreSQL conninfo, never with a password
  std::string rightsSeed;    // a text rights file that a missing store file is made from
};

// A configuration that cannot be used: what() is "<file>:<line>: <what is wrong>"
// (no line when the problem is the file as a whole).
class ConfigError : public InputError {
 public:
  ConfigError(const std::string& file, int line, const std::string& what);
};

// Reads and checks the file; texts are UTF-8 in the file and Windows-1252 after.
HostConfig loadHostConfig(const std::string& path);

// The store the configuration names ([rights] store or server).
wek40::StoreName rightsStoreOf(const HostConfig& config);

// Sets the session variables from the configuration and loads its rights
// (wek40::RightsFileError when the file is bad, wek40::RightsStoreError when the
// store cannot be opened).
void applySession(const HostConfig& config);

// Sets GlobalRequest of the calling thread as the configuration asks; a menu's
// thread calls it before TreeApp.
void setMenuRequest(BYTE request);

}  // namespace host
