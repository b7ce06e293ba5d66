#pragma once
// What libkove.so exports, with C linkage so that the host finds it with dlsym.
#include "rt/export.hpp"
#include "suite/menu_options.hpp"

namespace wl {
class ErrorClass;
class INIClass;
}  // namespace wl

extern "C" {
// Called once by the host with its managers (either may be null): the calling
// thread's file access objects get the error manager in force and the sibling
// modules are initialised. Later calls do nothing.
KOVE_API void Init(wl::ErrorClass* errors, wl::INIClass* settings);
// Called once at the end: the sibling modules are shut down. Later calls do nothing.
KOVE_API void Kill();
// The menu: runs on the calling thread until its window closes.
KOVE_API void TreeApp();

// The menu's options, each handed to visit in the tree's order, and the other keys
// the menu asks for: what the host knows of the menu.
KOVE_API void KoveMenuOptions(contract::MenuOptionVisit visit, void* context);
KOVE_API void KoveMenuKeys(contract::MenuKeys& keys);

// Diagnostics of the module's lifecycle, for tests; not part of the host's interface.
// The load and unload steps done so far, one a line; valid until the next call.
KOVE_API const char* KoveLifecycle();
// Called with every step recorded from now on, unload steps included, so that a
// caller can follow the unload after the library has gone.
KOVE_API void KoveLifecycleListener(void (*listener)(const char* step));
// The managers in force and the module's own.
KOVE_API wl::ErrorClass* KoveModuleErrors();
KOVE_API wl::INIClass* KoveModuleSettings();
KOVE_API wl::ErrorClass* KoveDefaultErrors();
KOVE_API wl::INIClass* KoveDefaultSettings();
}

// The exported functions' types, for dlsym.
using KoveInitFn = void (*)(wl::ErrorClass*, wl::INIClass*);
using KoveKillFn = void (*)();
using KoveTreeAppFn = void (*)();
using KoveLifecycleFn = const char* (*)();
using KoveLifecycleListenerFn = void (*)(void (*)(const char*));
using KoveErrorsFn = wl::ErrorClass* (*)();
using KoveSettingsFn = wl::INIClass* (*)();
