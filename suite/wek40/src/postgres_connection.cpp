#include "postgres_connection.hpp"

#include <dlfcn.h>

#include <filesystem>

#include "postgres_driver.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

// The driver's library beside this one. By its full path: a sanitizer's dlopen
// would search its own run path, not this library's.
std::string besideThisLibrary() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<const void*>(&besideThisLibrary), &self) == 0 || !self.dli_fname)
    return postgresLibrary;
  return (std::filesystem::path(self.dli_fname).parent_path() / postgresLibrary).string();
}

// Loaded the first time a server is named, and kept: connections made by it may
// live until the process ends.
const PostgresDriver& driver() {
  static const PostgresDriver* const loaded = [] {
    void* library = dlopen(besideThisLibrary().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) {
      const char* why = dlerror();
      throw RightsStoreError(std::string("rights server: ") + postgresLibrary + " cannot be loaded: " +
                             (why ? why : "unknown reason"));
    }
    const auto entry = reinterpret_cast<PostgresDriverEntry>(dlsym(library, postgresDriverEntry));
    if (!entry) throw RightsStoreError(std::string("rights server: ") + postgresLibrary + " offers no driver");
    return entry();
  }();
  return *loaded;
}

}  // namespace

ServerSignOnRefused::ServerSignOnRefused(const std::string& what) : RightsStoreError(what) {}

std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo, const ServerLogin& login) {
  return driver().connect(conninfo, login);
}

bool holdsSecret(const std::string& conninfo) { return driver().holdsSecret(conninfo); }

std::uint64_t serverRequestsSent() { return driver().requestsSent(); }

}  // namespace wek40
