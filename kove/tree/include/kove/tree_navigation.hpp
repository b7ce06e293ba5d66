#pragma once
// Search and expand/collapse over MenuTree, on the menu window that shows it.
#include <string_view>

#include "kove/menu_tree.hpp"
#include "rt/text.hpp"
#include "rt/window.hpp"

namespace kove {

// Looks for the next node after the selected row of ?List1 whose text matches find
// (fromTop: from row 1); selects it, or asks whether to start again from the top.
// Returns true when the user answered Yes: an Accepted event for ?loc:find is then
// posted, and the search it runs must be made with fromTop.
bool SearchMenuTree(MenuTree& tree, rt::Window& window, const rt::String<255>& find, BYTE exact,
                    bool fromTop = false);
void ExpandAll(MenuTree& tree);
// Closes every node with children, writing only the rows whose sign changes.
void CloseBranches(MenuTree& tree);
// Collapses every node with children; pos := 1, node 1 fetched, window redisplayed.
void CollapseAll(MenuTree& tree, LONG& pos, rt::Window& window);
// Expands the tree and selects the node whose key is key, if any.
void RevealNode(MenuTree& tree, rt::Window& window, std::string_view key);

}  // namespace kove
