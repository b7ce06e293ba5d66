// kove-host: the suite's host program for the "Hojas de Vida" menu module.
// Everything it does lives in libkove_host_core.so, loaded here from the package's
// private library folder, found from the program's own place (bin/ and
// lib/<multiarch>/kove/ lie side by side in the build tree as when installed). Linked to none of our libraries, the program's global scope holds only
// the C library: in window mode each of the thousands of lookups Qt's libraries
// make finds Qt without first searching the host's dozen libraries.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "host_main.hpp"

namespace {

// Relative to the program's folder.
constexpr const char* library = KOVE_HOST_CORE_FROM_BINDIR;

// By its full name: a bare name would be looked up on the search path of whoever
// calls dlopen, which under a sanitizer is not us.
bool fromProgramFolder(char (&path)[PATH_MAX]) {
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  char* slash = std::strrchr(path, '/');
  if (!slash) return false;
  const auto room = sizeof path - static_cast<size_t>(slash + 1 - path);
  return static_cast<size_t>(std::snprintf(slash + 1, room, "%s", library)) < room;
}

}  // namespace

int main(int argc, char** argv) {
  char path[PATH_MAX];
  if (!fromProgramFolder(path)) {
    std::fprintf(stderr, "kove-host: the program's own folder cannot be found\n");
    return 127;
  }
  // Lazy for the system's libraries it brings that ask for it, as for any program;
  // ours are linked to bind at load. Kept to the end: the host's state lives in it.
  void* core = dlopen(path, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  void* entry = core ? dlsym(core, hostMainEntry) : nullptr;
  if (!entry) {
    const char* why = dlerror();
    std::fprintf(stderr, "kove-host: %s cannot be loaded: %s\n", path, why ? why : "unknown reason");
    return 127;
  }
  return reinterpret_cast<HostMainFn>(entry)(argc, argv);
}
