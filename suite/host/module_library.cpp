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

std::string ModuleLibrary::inPrivateFolder(const std::string& name) {
  Dl_info self{};
  if (dladdr(reinterpret_cast<const void*>(&ModuleLibrary::inPrivateFolder), &self) == 0 || !self.dli_fname)
    throw ModuleError(name + ": the host's library folder cannot be found");
  return (std::filesystem::path(self.dli_fname).parent_path() / name).string();
}

std::string ModuleLibrary::module() { return inPrivateFolder(KOVE_MODULE_FILE); }

}  // namespace host
