#pragma once
// The user's XDG base folders, where the suite finds its configuration and keeps
// what it writes: never the current folder.
#include <filesystem>
#include <string>

#include "rt/export.hpp"

namespace rt {

// A base folder: its variable when that names an absolute path (a relative one is
// ignored, as every XDG program ignores it), else its default under the home folder
// ($HOME, or the user's entry in the password database). Empty when there is no
// home folder at all.
KOVE_API std::filesystem::path configHome();  // $XDG_CONFIG_HOME, ~/.config
KOVE_API std::filesystem::path dataHome();    // $XDG_DATA_HOME, ~/.local/share
KOVE_API std::filesystem::path stateHome();   // $XDG_STATE_HOME, ~/.local/state

// The suite's own folder ("kove") under a base folder.
KOVE_API std::filesystem::path suiteFolder(const std::filesystem::path& base);

// Makes the suite's folder under a base folder when missing: the base with mode
// 0700 (as XDG base folders are made), the suite's with the user's umask. Gives the folder,
// or throws std::filesystem::filesystem_error saying why not.
KOVE_API std::filesystem::path makeSuiteFolder(const std::filesystem::path& base);

}  // namespace rt
