#pragma once
// kove-host run by a test: on a copy of the demo configuration in the test's own
// folder, started in that folder and with the XDG folders inside it, so neither
// the store it makes nor a help outline or state file lands in the source tree
// or the user's home.
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace host_testing {

// The copy of config/ in folder (made on the first call): its demo.ini.
inline std::string demoConfig(const testing_support::TempFolder& folder) {
  const auto copied = folder.path() / "config";
  if (!std::filesystem::exists(copied)) folder.copy(KOVE_SOURCE_DIR "/config");
  return (copied / "demo.ini").string();
}

// The host's whole environment: more, a plain PATH, the user's HOME and the
// XDG folders in folder.
inline std::vector<std::string> environment(const testing_support::TempFolder& folder,
                                            std::vector<std::string> more) {
  more.emplace_back("PATH=/usr/bin:/bin");
  if (const char* home = std::getenv("HOME")) more.push_back(std::string("HOME=") + home);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
    more.push_back(std::string(name) + "=" + (folder.path() / "xdg").string());
  return more;
}

}  // namespace host_testing
