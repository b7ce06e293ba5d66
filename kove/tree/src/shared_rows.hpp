#pragma once
// Menu trees built once and shared: menus that build the same tree (the same
// options under the same rights, from the same buffer) hold one copy of its rows.
#include <functional>
#include <memory>
#include <vector>

#include "kove/qprc.hpp"

namespace kove {

// What a tree is built from: the node buffer it starts with, the per-option
// switch, and the rights' answers in the order they were asked.
struct TreeRecipe {
  QPRC buffer;
  char checkRights = ' ';
  std::vector<bool> answers;
};

struct BuiltTree {
  std::vector<QPRC> rows;
  QPRC buffer;  // as the build leaves it
};

// The tree built from recipe, shared with every holder of a tree built from an
// equal one; build makes it when none is held. Any thread.
std::shared_ptr<const BuiltTree> sharedTree(const TreeRecipe& recipe, const std::function<BuiltTree()>& build);

}  // namespace kove
