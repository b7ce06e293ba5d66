// Expand, collapse and reveal: they change the sign of QPRC:LEVEL only, never a
// depth, a text or the order of the nodes.
#include <cstdlib>

#include "kove/fields.hpp"
#include "kove/tree_navigation.hpp"

namespace kove {

void ExpandAll(MenuTree& tree) {
  for (std::size_t i = 1; i <= tree.records(); ++i) {
    tree.get(i);
    tree.rec.LEVEL = std::abs(tree.rec.LEVEL);
    tree.put();
  }
}

void CollapseAll(MenuTree& tree, LONG& pos, rt::Window& window) {
  const std::size_t count = tree.records();
  for (std::size_t i = 1; i <= count; ++i) {
    // The next node is read before node i is rewritten; past the last node the
    // next depth is 0, so the last node never counts as having children.
    const LONG nextDepth = tree.get(i + 1) == rt::NoError ? std::abs(tree.rec.LEVEL) : 0;
    tree.get(i);
    const LONG depth = std::abs(tree.rec.LEVEL);
    tree.rec.LEVEL = depth >= nextDepth ? depth : -depth;
    tree.put();
  }
  pos = 1;
  tree.get(1);
  window.display();
}

void RevealNode(MenuTree& tree, rt::Window& window, std::string_view key) {
  const std::string_view wanted = rt::clip(key);
  if (wanted.empty()) return;
  tree.rec.PROCEDIMIENTO = rt::upper(wanted);
  if (tree.get(&QPRC::PROCEDIMIENTO) != rt::NoError) return;
  const std::size_t found = tree.pointer();
  ExpandAll(tree);
  tree.get(found);
  window.select(field::List1, static_cast<LONG>(found));
  window.display();
}

}  // namespace kove
