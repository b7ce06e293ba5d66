#pragma once
// The host's configuration file: the session the menu runs under and the rights
// file that answers its questions. Holds no password.
#include <optional>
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
  std::string seedPassword;  // the password every user of the seed gets (a demo store)
  // [signon]: the lockout after failed sign-ons
  wek40::SignOnPolicy signOn;
};

// A configuration that cannot be used: what() is "<file>:<line>: <what is wrong>"
// (no line when the problem is the file as a whole).
class ConfigError : public InputError {
 public:
  ConfigError(const std::string& file, int line, const std::string& what);
};

// The configuration file to use: the one given (--config), else $KOVE_CONFIG, else
// $XDG_CONFIG_HOME/kove/kove.ini, else the system's (systemConfigFile). The first
// two are taken as named, present or not; the last two only when present. None
// found is an InputError naming the places looked at.
std::string findHostConfig(const std::optional<std::string>& given);
// The system-wide configuration that the administrator owns.
inline constexpr const char* systemConfigFile = KOVE_SYSCONFDIR "/kove/kove.ini";

// Reads and checks the file; texts are UTF-8 in the file and Windows-1252 after.
// [glo] usuario and [wek] usuario name the one user who signs on: either gives
// both, and two different users are refused.
HostConfig loadHostConfig(const std::string& path);

// The store the configuration names ([rights] store or server).
wek40::StoreName rightsStoreOf(const HostConfig& config);

// Sets the session variables from the configuration and loads its rights
// (wek40::RightsFileError when the file is bad, wek40::RightsStoreError when the
// store cannot be opened). A server's rights wait for the sign-on.
void applySession(const HostConfig& config);
// After a sign-on accepted: a server's rights, read as the signed-on user with
// this password (RightsStoreError). Nothing for the other stores.
void loadSignedOnRights(const HostConfig& config, const std::string& password);

// Sets GlobalRequest of the calling thread as the configuration asks; a menu's
// thread calls it before TreeApp.
void setMenuRequest(BYTE request);

}  // namespace host
