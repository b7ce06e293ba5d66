#pragma once
// libkove.so, loaded from the executable's folder: Init once, Kill once, and the
// menu's entry point while it is loaded.
#include <memory>
#include <stdexcept>
#include <string>

#include "input_error.hpp"

namespace wl {
class ErrorClass;
class INIClass;
}  // namespace wl

namespace host {

class ModuleError : public InputError {
 public:
  using InputError::InputError;
};

// A shared library loaded at run time, its symbols looked up by name.
class SharedLibrary {
 public:
  // Loads the library (ModuleError naming it and why when it cannot); kept: it
  // stays in the process after this object ends.
  explicit SharedLibrary(const std::string& path, bool kept = false);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The symbol's address as Fn; ModuleError when the library exports no such name.
  template <class Fn>
  Fn symbol(const char* name) const {
    return reinterpret_cast<Fn>(address(name));
  }

 private:
  void* address(const char* name) const;
  struct Closer {
    void operator()(void* handle) const;
  };
  std::string path_;
  std::unique_ptr<void, Closer> handle_;
};

class ModuleLibrary {
 public:
  using InitFn = void (*)(wl::ErrorClass*, wl::INIClass*);
  using KillFn = void (*)();
  using TreeAppFn = void (*)();

  // Loads the library (ModuleError naming it and why when it cannot).
  explicit ModuleLibrary(const std::string& path);
  // Unloads it; the caller has ended every thread that runs its code.
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  void init(wl::ErrorClass& errors, wl::INIClass& settings) const { init_(&errors, &settings); }
  void kill() const { kill_(); }
  TreeAppFn treeApp() const { return treeApp_; }
  // Another export of the module, as Fn; ModuleError when there is none.
  template <class Fn>
  Fn symbol(const char* name) const {
    return library_.symbol<Fn>(name);
  }

  // A library of the package's private folder, where the host's own library lies
  // (found from where it was loaded, not from the current folder or a search path).
  static std::string inPrivateFolder(const std::string& name);
  // The module this host was built for, by the name of its interface version.
  static std::string module();

 private:
  SharedLibrary library_;
  InitFn init_ = nullptr;
  KillFn kill_ = nullptr;
  TreeAppFn treeApp_ = nullptr;
};

}  // namespace host
