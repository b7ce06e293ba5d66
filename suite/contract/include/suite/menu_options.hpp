#pragma once
// The menu's options as the module holds them, and how the menu decides them for
// a user, read by the host through the module's exports (dlsym by these names):
// the host keeps no list of its own and decides nothing itself. The views handed over are the module's and
// live as long as it stays loaded.
#include <array>
#include <cstdint>
#include <string_view>

namespace contract {

// One option of the menu's tree.
struct MenuOption {
  std::string_view branch;     // the module of its branch (QPRC:MODULO)
  std::string_view text;       // QPRC:TEXTO
  std::int32_t level;          // QPRC:LEVEL
  std::string_view key;        // QPRC:PROCEDIMIENTO: the key the menu asks for it
  std::string_view branchKey;  // asked whatever the per-option switch: without it the whole
                               // branch is left out; empty when its branch needs none
  bool checked;                // its own key is asked when the per-option checks are on
};

// The keys the menu asks for besides its options' keys.
struct MenuKeys {
  std::string_view menu;      // the menu opens only for a user granted it
  std::string_view security;  // the security definition (Alt+F12)
};

using MenuOptionVisit = void (*)(const MenuOption& option, void* context);
// KoveMenuOptions(visit, context): visit for each option, in the tree's order.
inline constexpr const char* menuOptionsExport = "KoveMenuOptions";
using MenuOptionsFn = void (*)(MenuOptionVisit visit, void* context);
// KoveMenuKeys(keys): fills keys.
inline constexpr const char* menuKeysExport = "KoveMenuKeys";
using MenuKeysFn = void (*)(MenuKeys& keys);

// What the menu decides for the user and group of the session in force
// (WEK:USUARIO, WEK:GRUPO, WEK:APLICACION), asking the rights exactly what a menu
// opening now asks, by the same code.

// The menu's own key and switch.
struct MenuOpening {
  bool opens;                         // the user holds the menu's key
  std::array<std::uint8_t, 4> bytes;  // A_ADI A_MOD A_BOR A_VERONLY of that key
  bool viewOnly;                      // none of the four: the options start to view only
  char perOptionSwitch;               // LEERSPR's first character ('1': checks on, ' ': none)
};

// One option as the menu decided it.
struct OptionDecision {
  bool branchGranted;  // its branch's key held, or the branch needs none
  bool asked;          // its own key was asked
  bool granted;        // the answer, when asked
  bool shown;          // it has a row in the tree (once the menu opens)
};

// The security definition's four choices for a control.
enum class ControlChoice : std::uint8_t { Unrestricted, Hidden, Disabled, DisabledOnChange };

// One of the controls the menu asks rights for, as it decided it for the group.
struct ControlDecision {
  std::string_view control;  // "?Button1"
  bool checked;              // the per-option switch turns control checks on
  std::string_view answer;   // LEERSCC's two characters; empty when not asked (checks off)
  ControlChoice choice;      // what the answer asks for
  bool hidden;               // what the menu does under the request it was given
  bool disabled;
};

struct MenuExplanationSink {
  void (*opening)(const MenuOpening& opening, void* context);
  void (*option)(const MenuOption& option, const OptionDecision& decision, void* context);
  void (*control)(const ControlDecision& decision, void* context);
  void* context;
};
// KoveExplainMenu(request, sink): the menu's decisions for the session in force
// under this window request (GlobalRequest), in the order the menu takes them.
inline constexpr const char* explainMenuExport = "KoveExplainMenu";
using ExplainMenuFn = void (*)(std::uint8_t request, const MenuExplanationSink& sink);

}  // namespace contract
