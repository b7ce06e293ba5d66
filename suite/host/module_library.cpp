#include "module_library.hpp"

#include <dlfcn.h>

#include <filesystem>

namespace host {
namespace {

template <class Fn>
Fn symbol(void* handle, const char* name, const std::string& path) {
  void* found = dlsym(handle, name);
  if (!found) throw ModuleError(path + ": exports no " + name);
  return reinterpret_cast<Fn>(found);
}

}  // namespace

void ModuleLibrary::Closer::operator()(void* handle) const { dlclose(handle); }

ModuleLibrary::ModuleLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* why = dlerror();
    throw ModuleError(path + ": cannot be loaded: " + (why ? why : "unknown reason"));
  }
  init_ = symbol<InitFn>(handle_.get(), "Init", path);
  kill_ = symbol<KillFn>(handle_.get(), "Kill", path);
  treeApp_ = symbol<TreeAppFn>(handle_.get(), "TreeApp", path);
}

ModuleLibrary::~ModuleLibrary() = default;

std::string ModuleLibrary::besideExecutable(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return name;
  return (exe.parent_path() / name).string();
}

}  // namespace host
