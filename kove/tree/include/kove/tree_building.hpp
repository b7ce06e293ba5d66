#pragma once
// Building MenuTree from the option catalogue under the user's rights.
#include <functional>

#include "kove/menu_tree.hpp"
#include "suite/menu_options.hpp"

namespace kove {

// Every option of the catalogue in the tree's order, asking nothing.
void ForEachMenuOption(const std::function<void(const contract::MenuOption&)>& visit);
void ColourNode(QPRC& node);
// Fills an empty tree: the three branches, then numbering and colours.
// checkRights: the per-option switch ('1' turns per-option checks on).
void BuildMenuTree(MenuTree& tree, char checkRights);

}  // namespace kove
