#pragma once
// The menu's options as the module holds them, read through its exports: what the
// host knows of the menu's tree and of the keys the menu asks for.
#include <string>
#include <string_view>
#include <vector>

#include "module_library.hpp"

namespace host {

// One option, copied out of the module (Windows-1252), in the tree's order.
struct MenuOptionEntry {
  std::string branch;     // the module of its branch
  std::string text;
  int level = 0;
  std::string key;        // the key the menu asks for it
  std::string branchKey;  // asked before its branch whatever the switch; "" for none
  bool checked = false;   // its own key is asked when per-option checks are on
};

class MenuOptions {
 public:
  // Read from the loaded module; ModuleError when it lacks the exports.
  explicit MenuOptions(const ModuleLibrary& module);
  // Loads the module just to read them (ModuleError when it cannot), for the
  // commands that open no menu.
  static MenuOptions fromModule();

  const std::vector<MenuOptionEntry>& options() const { return options_; }
  const std::string& menuKey() const { return menuKey_; }
  const std::string& securityKey() const { return securityKey_; }

  // Whether the menu knows key (Windows-1252): a key of one of its options, its
  // own or the security definition's, compared as the rights compare keys (no
  // letter case, no trailing blanks; a leading blank counts).
  bool knowsKey(std::string_view key) const;

 private:
  std::vector<MenuOptionEntry> options_;
  std::string menuKey_;
  std::string securityKey_;
};

}  // namespace host
