#pragma once
// The rows of built menu trees, shared: menus that build the same tree (the same
// options under the same rights) hold one copy of its rows between them.
#include <memory>
#include <vector>

#include "kove/qprc.hpp"

namespace kove {

// Rows equal to built, field by field, shared with every tree that holds such rows;
// kept while a tree holds them. Any thread.
std::shared_ptr<const std::vector<QPRC>> sharedRows(const std::vector<QPRC>& built);

}  // namespace kove
