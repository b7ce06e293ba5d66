#include "postgres_connection.hpp"

#include <dlfcn.h>

#include "postgres_driver.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

// Loaded from this library's folder (its run path) the first time a server is
// named, and kept: connections made by it may live until the process ends.
const PostgresDriver& driver() {
  static const PostgresDriver* const loaded = [] {
    void* library = dlopen(postgresLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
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

std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo) { return driver().connect(conninfo); }

bool holdsPassword(const std::string& conninfo) { return driver().holdsPassword(conninfo); }

}  // namespace wek40
