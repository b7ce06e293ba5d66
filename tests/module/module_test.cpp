/*
 * Loads the module with dlopen afresh for a test and drives it through the entry points looked up
 * by name. Init and Kill are judged by what reached the siblings, read from the runtime's journal,
 * and by which error and settings managers are then in force. The journal gathers entries until it
 * is cleared, so a test clears it between two calls it wants to tell apart. Load steps are asked
 * for as one text afterwards, while unload steps come through a listener, because the library can
 * no longer be asked once it is gone.
 */
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "denta/access.hpp"
#include "denta/session.hpp"
#include "headless/headless.hpp"
#include "kove/module.hpp"
#include "rt/journal.hpp"
#include "rt/window.hpp"
#include "temp_folder.hpp"
#include "wek40/wek40.hpp"
#include "wl/error_class.hpp"
#include "wl/ini_class.hpp"

namespace {

// Init and Kill are both held to this order, place by place, in expectSiblingChain.
constexpr std::array<const char*, 10> siblingOrder{"NIRO",  "NIROX", "GONDA", "SUMBA", "PAXU",
                                                   "VELTA", "DENTA", "HUP",   "TREKA", "VORIS"};

std::filesystem::path libraryPath() { return KOVE_MODULE; }

// Writes a pointer the way the journal shows the arguments of a sibling's Init: "empty" for null,
// otherwise the text of %p.
std::string address(const void* p) {
  if (p == nullptr) return "empty";
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

// Steps the module reports while it unloads, kept by the test itself.
std::mutex stepsMutex;
// At namespace scope because the listener is a plain function that receives the step's text and
// nothing else. Guarded by stepsMutex.
std::vector<std::string> reportedSteps;
void keepStep(const char* step) {
  std::lock_guard lock(stepsMutex);
  // The text is copied into a string here, so the list can still be read after dlclose has
  // unmapped the library.
  reportedSteps.emplace_back(step);
}

// The cast checks nothing: F must be the exact function pointer type of the exported name. A
// missing name throws, which fails the test before a null pointer could be called.
template <class F>
F symbol(void* handle, const char* name) {
  void* p = dlsym(handle, name);
  if (p == nullptr) throw std::runtime_error(std::string("no symbol ") + name);
  return reinterpret_cast<F>(p);
}

// A fresh load of the module for every test.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols from resolving those of libraries loaded later.
    handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    init = symbol<KoveInitFn>(handle, "Init");
    kill = symbol<KoveKillFn>(handle, "Kill");
    treeApp = symbol<KoveTreeAppFn>(handle, "TreeApp");
    lifecycle = symbol<KoveLifecycleFn>(handle, "KoveLifecycle");
    listen = symbol<KoveLifecycleListenerFn>(handle, "KoveLifecycleListener");
    moduleErrors = symbol<KoveErrorsFn>(handle, "KoveModuleErrors");
    moduleSettings = symbol<KoveSettingsFn>(handle, "KoveModuleSettings");
    defaultErrors = symbol<KoveErrorsFn>(handle, "KoveDefaultErrors");
    defaultSettings = symbol<KoveSettingsFn>(handle, "KoveDefaultSettings");
    rt::journal().clear();
  }
  void TearDown() override { unload(); }
  // Can be called twice: the null handle turns the second call into nothing, as when a test
  // unloads by itself and TearDown follows. The function pointers must not be called afterwards.
  void unload() {
    if (handle != nullptr) dlclose(handle);
    handle = nullptr;
  }

  // The calls of one kind ("Init" or "Kill") that reached the siblings, in order.
  static std::vector<rt::JournalEntry> siblingCalls(const std::string& kind) {
    std::vector<rt::JournalEntry> calls;
    for (const auto& e : rt::journal().entries()) {
      // The length test asks for at least one character before the dot: "NIRO.Init" has 9 against
      // 4 + 1, while a bare ".Init" is passed over.
      if (e.call.size() > kind.size() + 1 && e.call.ends_with("." + kind)) calls.push_back(e);
    }
    return calls;
  }
  static void expectSiblingChain(const std::string& kind, const std::vector<std::string>& args) {
    const auto calls = siblingCalls(kind);
    // The size is settled first because the loop indexes siblingOrder by the place of the call.
    ASSERT_EQ(calls.size(), siblingOrder.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].call, std::string(siblingOrder[i]) + "." + kind) << "place " << i + 1;
      EXPECT_EQ(calls[i].args, args) << calls[i].call;
    }
  }
  // Sees the access objects of the thread that calls it, so it belongs on the thread that called
  // Init.
  static void expectAccessObjectsBoundTo(const wl::ErrorClass* errors) {
    for (std::size_t i = 0; i < denta::accessCount; ++i)
      ASSERT_EQ(denta::accessObject(i).Errors(), errors) << denta::accessCodes()[i];
  }

  void* handle = nullptr;
  KoveInitFn init = nullptr;
  KoveKillFn kill = nullptr;
  KoveTreeAppFn treeApp = nullptr;
  KoveLifecycleFn lifecycle = nullptr;
  KoveLifecycleListenerFn listen = nullptr;
  KoveErrorsFn moduleErrors = nullptr;
  KoveSettingsFn moduleSettings = nullptr;
  KoveErrorsFn defaultErrors = nullptr;
  KoveSettingsFn defaultSettings = nullptr;
};

// No Init has run here: loading alone puts the module's own managers in force and registers the
// menu's window. The steps are compared as one text, so an added, missing or moved step fails.
TEST_F(ModuleTest, LoadBuildsTheGlobalsInOrderAndPutsTheModulesOwnInForce) {
  EXPECT_EQ(std::string(lifecycle()),
            "load: runtime\n"
            "load: construct ModuleTranslator\n"
            "load: construct ModuleMatcher\n"
            "load: construct DefaultErrors\n"
            "load: construct DefaultSettings\n"
            "load: DefaultErrors.Init\n"
            "load: DefaultSettings.Init\n"
            "load: ModuleSettings = DefaultSettings\n"
            "load: ModuleErrors = DefaultErrors\n"
            "load: ModuleTranslator.Init\n"
            "load: ModuleMatcher.Init\n"
            "load: ModuleMatcher.SetOption(1, 1)\n"
            "load: ModuleMatcher.SetOption(2, 0)\n");
  EXPECT_EQ(moduleErrors(), defaultErrors());
  EXPECT_EQ(moduleSettings(), defaultSettings());
  EXPECT_EQ(defaultSettings()->FileName(), KOVE_STATE_HOME "/kove/KOVE.INI");
  EXPECT_NE(defaultErrors()->Status(), nullptr);
  EXPECT_NE(rt::findDefinition("KOVE$kove001", "P1$WINDOW"), nullptr);
}

struct InitCase {
  const char* name;
  bool hostErrors;
  bool hostSettings;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class InitArguments : public ModuleTest, public ::testing::WithParamInterface<InitCase> {};

// A null argument means the module's own manager for the module, but is handed to the siblings
// still null. With ErrorsOnly, the settings in force are the default ones and the siblings receive
// "empty" as their second argument.
TEST_P(InitArguments, BindsTheCallingThreadsAccessObjectsAndPassesTheArgumentsOnAsReceived) {
  wl::ErrorClass hostErrors;
  wl::INIClass hostSettings;
  wl::ErrorClass* e = GetParam().hostErrors ? &hostErrors : nullptr;
  wl::INIClass* s = GetParam().hostSettings ? &hostSettings : nullptr;
  wl::ErrorClass* expectedErrors = e != nullptr ? e : defaultErrors();
  wl::INIClass* expectedSettings = s != nullptr ? s : defaultSettings();

  // A thread whose access objects exist before Init: they stay as they were.
  std::promise<void> made, initDone;
  std::promise<std::vector<const wl::ErrorClass*>> seen;
  std::thread other([&] {
    // Asking for an object creates it for this thread; the two promises place Init between this
    // loop and the one that reads the bindings.
    for (std::size_t i = 0; i < denta::accessCount; ++i) denta::accessObject(i);
    made.set_value();
    initDone.get_future().wait();
    std::vector<const wl::ErrorClass*> bound;
    for (std::size_t i = 0; i < denta::accessCount; ++i) bound.push_back(denta::accessObject(i).Errors());
    seen.set_value(bound);
  });
  made.get_future().wait();
  init(e, s);
  initDone.set_value();
  const auto otherBound = seen.get_future().get();
  other.join();

  expectAccessObjectsBoundTo(expectedErrors);
  for (const wl::ErrorClass* bound : otherBound) EXPECT_EQ(bound, nullptr);
  EXPECT_EQ(moduleErrors(), expectedErrors);
  EXPECT_EQ(moduleSettings(), expectedSettings);
  expectSiblingChain("Init", {address(e), address(s)});
}

INSTANTIATE_TEST_SUITE_P(Managers, InitArguments,
                         ::testing::Values(InitCase{"Neither", false, false}, InitCase{"ErrorsOnly", true, false},
                                           InitCase{"SettingsOnly", false, true}, InitCase{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first Init gave no settings, and the second cannot supply them later: the default settings
// stay in force.
TEST_F(ModuleTest, ASecondInitChangesNothingAndCallsNoSibling) {
  wl::ErrorClass first, second;
  wl::INIClass otherSettings;
  init(&first, nullptr);
  rt::journal().clear();
  init(&second, &otherSettings);
  EXPECT_TRUE(siblingCalls("Init").empty());
  EXPECT_EQ(moduleErrors(), &first);
  EXPECT_EQ(moduleSettings(), defaultSettings());
  expectAccessObjectsBoundTo(&first);
}

TEST_F(ModuleTest, KillChainsTheSiblingsOnceInTheSameOrder) {
  init(nullptr, nullptr);
  rt::journal().clear();
  kill();
  // A second run of the chain would leave 20 entries in the journal instead of 10.
  kill();
  expectSiblingChain("Kill", {});
  // Kill leaves the globals as they were.
  EXPECT_EQ(moduleErrors(), defaultErrors());
  EXPECT_EQ(moduleSettings(), defaultSettings());
}

// Kill and Init each remember their own run, so an early Kill does not use up the Init.
TEST_F(ModuleTest, KillBeforeAnyInitRunsTheChainAndAnInitAfterItStillRuns) {
  kill();
  expectSiblingChain("Kill", {});
  rt::journal().clear();
  wl::ErrorClass hostErrors;
  init(&hostErrors, nullptr);
  expectSiblingChain("Init", {address(&hostErrors), "empty"});
  expectAccessObjectsBoundTo(&hostErrors);
}

TEST_F(ModuleTest, UnloadEmptiesTheManagersInForceBeforeDestroyingTheModulesOwn) {
  wl::ErrorClass hostErrors;
  wl::INIClass hostSettings;
  init(&hostErrors, &hostSettings);
  ASSERT_EQ(moduleErrors(), &hostErrors);
  {
    // Released before unload, since keepStep takes the same mutex during it and would otherwise
    // wait forever.
    std::lock_guard lock(stepsMutex);
    reportedSteps.clear();
  }
  listen(keepStep);
  unload();
  std::lock_guard lock(stepsMutex);
  EXPECT_EQ(reportedSteps, (std::vector<std::string>{
                               "unload: Kill ModuleMatcher, ModuleTranslator, DefaultSettings",
                               "unload: ModuleSettings empty, ModuleErrors empty",
                               "unload: destroyed DefaultSettings, DefaultErrors, ModuleTranslator",
                           }));
}

TEST_F(ModuleTest, TheExportedMenuReportsThroughTheErrorManagerInForce) {
  const testing_support::TempFolder folder;
  wek40::loadRightsFile(folder.write("rights.ini", "[user ana]\nallow = Kove:TreeApp\n").string());
  WEK::USUARIO = "ana";
  wl::ErrorClass hostErrors;
  init(&hostErrors, nullptr);

  headless::ScriptedUser user;
  std::thread menu(treeApp);
  const int id = user.waitForWindow("P1$WINDOW");
  user.waitIdle(id);
  EXPECT_EQ(hostErrors.GetProcedureName(), "Kove:TreeApp");
  user.close(id);
  // The menu's thread uses hostErrors, so it must have ended before that local goes; the name is
  // empty again once the menu has returned.
  menu.join();
  EXPECT_EQ(hostErrors.GetProcedureName(), "");
  wek40::unloadRights();
}

}  // namespace
