// The exported procedures of the module and its lifecycle diagnostics.
#include <array>

#include "denta/access.hpp"
#include "kove/module.hpp"
#include "kove/tree_app.hpp"
#include "module_globals.hpp"
#include "modules/siblings.hpp"

namespace {

struct Sibling {
  void (*init)(wl::ErrorClass*, wl::INIClass*);
  void (*kill)();
};

// The one order of both chains.
constexpr std::array<Sibling, 10> siblings{{
    {NIRO::Init, NIRO::Kill},
    {NIROX::Init, NIROX::Kill},
    {GONDA::Init, GONDA::Kill},
    {SUMBA::Init, SUMBA::Kill},
    {PAXU::Init, PAXU::Kill},
    {VELTA::Init, VELTA::Kill},
    {DENTA::Init, DENTA::Kill},
    {HUP::Init, HUP::Kill},
    {TREKA::Init, TREKA::Kill},
    {VORIS::Init, VORIS::Kill},
}};

}  // namespace

extern "C" {

void Init(wl::ErrorClass* errors, wl::INIClass* settings) {
  kove::module::Globals& g = kove::module::globals();
  if (g.initDone != 0) return;
  g.initDone = 1;
  if (errors != nullptr) g.errors = errors;
  if (settings != nullptr) g.settings = settings;
  wl::ErrorClass& inForce = *g.errors.load();
  for (std::size_t i = 0; i < denta::accessCount; ++i) denta::accessObject(i).SetErrors(inForce);
  // The siblings get the host's arguments as received: empty stays empty.
  for (const Sibling& s : siblings) s.init(errors, settings);
}

void Kill() {
  kove::module::Globals& g = kove::module::globals();
  if (g.killDone != 0) return;
  g.killDone = 1;
  for (const Sibling& s : siblings) s.kill();
}

void TreeApp() {
  kove::module::Globals& g = kove::module::globals();
  kove::TreeApp({*g.errors.load(), *g.translator});
}

const char* KoveLifecycle() { return kove::module::globals().trace.text(); }

void KoveLifecycleListener(void (*listener)(const char*)) {
  kove::module::globals().trace.setListener(listener);
}

wl::ErrorClass* KoveModuleErrors() { return kove::module::globals().errors.load(); }
wl::INIClass* KoveModuleSettings() { return kove::module::globals().settings.load(); }
wl::ErrorClass* KoveDefaultErrors() { return &*kove::module::globals().defaultErrors; }
wl::INIClass* KoveDefaultSettings() { return &*kove::module::globals().defaultSettings; }

}  // extern "C"
