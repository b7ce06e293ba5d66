#include "module_library.hpp"

#include <dlfcn.h>

#include <filesystem>

namespace host {

void SharedLibrary::Closer::operator()(void* handle) const { dlclose(handle); }

// Lazy for the libraries it brings that ask for it (those under Qt): binding all of
// them at once cost start-up some 1 500 lookups. Ours are linked to bind at load,
// so one missing a symbol still fails here, not at its first call.
SharedLibrary::SharedLibrary(const std::string& path, bool kept)
    : path_(path), handle_(dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | (kept ? RTLD_NODELETE : 0))) {
  if (!handle_) {
    const char* why = dlerror();
    throw ModuleError(path + ": cannot be loaded: " + (why ? why : "unknown reason"));
  }
}

void* SharedLibrary::address(const char* name) const {
  void* found = dlsym(handle_.get(), name);
  if (!found) throw ModuleError(path_ + ": exports no " + name);
  return found;
}

ModuleLibrary::ModuleLibrary(const std::string& path)
    : library_(path),
      init_(library_.symbol<InitFn>("Init")),
      kill_(library_.symbol<KillFn>("Kill")),
      treeApp_(library_.symbol<TreeAppFn>("TreeApp")) {}

ModuleLibrary::~ModuleLibrary() = default;

std::string ModuleLibrary::besideExecutable(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return name;
  return (exe.parent_path() / name).string();
}

}  // namespace host
