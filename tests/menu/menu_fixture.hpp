#pragma once
// Opens the real menu on a thread of the test and acts on it as its user would.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "headless/headless.hpp"
#include "kove/fields.hpp"
#include "kove/menu_window_manager.hpp"
#include "rt/backend.hpp"
#include "rt/journal.hpp"
#include "temp_folder.hpp"
#include "wl/error_class.hpp"
#include "wl/translator_class.hpp"

namespace menutest {

// Rights of the user "ana": the menu itself, per-option checks off, no option rights.
inline constexpr std::string_view menuOnly =
    "[user ana]\nallow = Kove:TreeApp\n[procedure Kove:TreeApp]\noptions = 0\n";
// Every right, per-option checks off.
inline constexpr std::string_view everyRight =
    "[user ana]\nrights = Kove:TreeApp 1 1 1 1\n"
    "allow = ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA, WEK045\n"
    "[procedure Kove:TreeApp]\noptions = 0\n";

// Makes the manager of a run: a manager derived from the menu's sees what its
// overrides return.
using ManagerFactory = std::function<std::unique_ptr<kove::MenuWindowManager>(kove::MenuLocals&)>;

// One run of the menu on its own thread; its GlobalResponse once it has returned.
class MenuRun {
 public:
  // request: the GlobalRequest of the menu's thread when the menu begins. Without a
  // factory the run is TreeApp's own; with one, the same steps under that manager.
  MenuRun(wl::ErrorClass& errors, wl::TranslatorClass& translator, BYTE request,
          ManagerFactory makeManager = {});
  ~MenuRun();
  MenuRun(const MenuRun&) = delete;
  MenuRun& operator=(const MenuRun&) = delete;
  // Waits for TreeApp to return and gives the response it left.
  int response();

 private:
  int response_ = -1;  // before the thread, which writes it
  std::thread thread_;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Closes every window, the menus' and those of the procedures they started, and
  // waits until every thread started by the runtime has ended.
  void closeEverything();
  // Replaces the rights file of the suite.
  void useRights(std::string_view content);
  // Starts TreeApp and waits until its window is open and idle.
  int openMenu(BYTE request = 0, ManagerFactory makeManager = {});
  // Starts TreeApp without waiting for a window.
  MenuRun& startMenu(BYTE request = 0, ManagerFactory makeManager = {});
  // Closes the window and waits for TreeApp to return; its GlobalResponse.
  int closeMenu(int id);

  rt::WindowSnapshot shown(int id) const { return user.snapshot(id); }
  rt::ControlState control(int id, int field) const { return shown(id).controls.at(field - 1); }
  // The field number of a control of any window, by its use name ("?Guardar").
  int fieldOf(int id, std::string_view use) const;
  std::vector<std::string> treeTexts(int id) const;
  std::vector<LONG> treeLevels(int id) const;
  // 1-based row of the tree that shows text, the n-th such row.
  LONG rowOf(int id, std::string_view text, int nth = 1) const;
  // The arguments of every journal entry of one call.
  static std::vector<std::vector<std::string>> calls(std::string_view call);

  // Posts an event of the window itself, as the host does, and waits until it is handled.
  void postAndIdle(int id, int code) {
    rt::Event e;
    e.code = code;
    user.post(id, e);
    user.waitIdle(id);
  }
  void chooseAndIdle(int id, int field, LONG row) {
    user.choose(id, field, row);
    user.waitIdle(id);
  }

  wl::ErrorClass errors;
  wl::TranslatorClass translator;
  headless::ScriptedUser user;
  testing_support::TempFolder folder;  // outlives the runs, which may write in it
  const std::filesystem::path rightsFile = folder.path() / "rights.ini";
  const std::filesystem::path helpFolder = folder.path() / "ayuda";  // where the help generator writes
  std::vector<std::unique_ptr<MenuRun>> runs;
};

}  // namespace menutest
