#pragma once
// Building MenuTree from the option catalogue under the user's rights.
#include <functional>

#include "kove/menu_tree.hpp"
#include "suite/menu_options.hpp"

namespace kove {

// Every option of the catalogue in the tree's order, asking nothing.
void ForEachMenuOption(const std::function<void(const contract::MenuOption&)>& visit);
// Every option in the tree's order with the menu's decision for the signed-on
// user, asking the rights what building the tree asks, in the same order.
// checkRights: the per-option switch ('1' turns per-option checks on).
void DecideMenuOptions(
    char checkRights,
    const std::function<void(const contract::MenuOption&, const contract::OptionDecision&)>& decide);
void ColourNode(QPRC& node);
// Fills an empty tree with the options decided shown, then numbers and colours them.
void BuildMenuTree(MenuTree& tree, char checkRights);
// The menu's tree as it first shows: BuildMenuTree's questions and rows with every
// branch closed (CloseBranches), in place of what the tree held. Its rows are
// shared with every tree built alike (rt::Queue::share) until it changes them; the
// buffer ends as BuildMenuTree leaves it.
void BuildClosedMenuTree(MenuTree& tree, char checkRights);

}  // namespace kove
