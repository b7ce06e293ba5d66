#pragma once
// Menu trees of any size shaped like the real one: modules, their groups and the
// options of each group, every branch closed as the menu first shows them.
#include <cstddef>
#include <string>

#include "kove/menu_tree.hpp"

namespace bench {

// Nodes per module and per group, as the catalogue has them on average.
inline constexpr std::size_t NodesPerModule = 100;
inline constexpr std::size_t NodesPerGroup = 10;

void buildShapedTree(kove::MenuTree& tree, std::size_t nodes);
// Closes every branch without telling any window.
void closeBranches(kove::MenuTree& tree);
// The text and key of the last node.
std::string lastText(const kove::MenuTree& tree);
std::string lastKey(const kove::MenuTree& tree);

}  // namespace bench
