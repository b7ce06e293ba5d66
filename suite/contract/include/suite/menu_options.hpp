#pragma once
// The menu's options as the module holds them, read by the host through the
// module's exports (dlsym by these names): the host keeps no list of its own. The views handed over are the module's and
// live as long as it stays loaded.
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

}  // namespace contract
