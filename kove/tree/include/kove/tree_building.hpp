#pragma once
// Building MenuTree from the option catalogue under the user's rights.
#include "kove/menu_tree.hpp"

namespace kove {

// checkRights: the per-option switch ('1' turns per-option checks on).
void AddAdministrationBranch(MenuTree& tree, char checkRights);
void AddModuleBranch(MenuTree& tree);
void AddHelpBranch(MenuTree& tree, char checkRights);
// Appends the node buffer unless per-option checks are on and the user lacks its key.
void AddNodeIfPermitted(MenuTree& tree, char checkRights);
void ColourNode(QPRC& node);
// Fills an empty tree: the three branches, then numbering and colours.
void BuildMenuTree(MenuTree& tree, char checkRights);
// The menu's tree as it first shows: BuildMenuTree's questions and rows with every
// branch closed (CloseBranches), in place of what the tree held. Its rows are
// shared with every tree built alike (rt::Queue::share) until it changes them; the
// buffer ends as BuildMenuTree leaves it.
void BuildClosedMenuTree(MenuTree& tree, char checkRights);

}  // namespace kove
