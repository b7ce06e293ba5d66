#pragma once
// libkove.so, loaded from the executable's folder: Init once, Kill once, and the
// menu's entry point while it is loaded.
#include <memory>
#include <stdexcept>
#include <string>

namespace wl {
class ErrorClass;
class INIClass;
}  // namespace wl

namespace host {

class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

  // The library next to the running executable.
  static std::string besideExecutable(const std::string& name);

 private:
  struct Closer {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Closer> handle_;
  InitFn init_ = nullptr;
  KillFn kill_ = nullptr;
  TreeAppFn treeApp_ = nullptr;
};

}  // namespace host
