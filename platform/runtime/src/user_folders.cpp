/*
 * Finds the user's configuration, data and state folders from the environment, with the home
 * folder as fallback, and makes the suite's own folder below one of them. An empty path means that
 * no absolute starting point was found: it passes through the lookups unchanged, and
 * makeSuiteFolder turns it into an exception.
 */
#include "rt/user_folders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace rt {
namespace {

std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

// A relative value counts as unset: with HOME=/home/u and XDG_DATA_HOME=data, dataHome() gives
// /home/u/.local/share.
std::filesystem::path baseFolder(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  const std::filesystem::path home = homeFolder();
  return home.empty() ? home : home / underHome;
}

// mkdir(2) with the mode given (the umask applies); an existing folder is fine.
void makeFolder(const std::filesystem::path& folder, mode_t mode) {
  if (mkdir(folder.c_str(), mode) == 0) return;
  // Saved at once, since is_directory may overwrite errno.
  const int error = errno;
  std::error_code ignored;
  if (error == EEXIST && std::filesystem::is_directory(folder, ignored)) return;
  throw std::filesystem::filesystem_error("cannot make the folder", folder,
                                          std::error_code(error == EEXIST ? ENOTDIR : error, std::generic_category()));
}

}  // namespace

std::filesystem::path configHome() { return baseFolder("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path dataHome() { return baseFolder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path stateHome() { return baseFolder("XDG_STATE_HOME", ".local/state"); }

std::filesystem::path suiteFolder(const std::filesystem::path& base) {
  return base.empty() ? base : base / "kove";
}

std::filesystem::path makeSuiteFolder(const std::filesystem::path& base) {
  if (base.empty())
    throw std::filesystem::filesystem_error("no home folder", std::make_error_code(std::errc::no_such_file_or_directory));
  // The base's parents (~/.local) are the user's own business: made as any folder.
  if (!std::filesystem::exists(base)) {
    std::filesystem::create_directories(base.parent_path());
    // A base that already exists keeps its mode; one made here is for the user alone.
    makeFolder(base, 0700);
  }
  const std::filesystem::path own = suiteFolder(base);
  // The umask narrows this: 022 leaves 0755.
  makeFolder(own, 0777);
  return own;
}

}  // namespace rt
