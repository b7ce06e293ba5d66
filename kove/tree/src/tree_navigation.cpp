// Expand, collapse and reveal: they change the sign of QPRC:LEVEL only, never a
// depth, a text or the order of the nodes.
#include <cstdlib>
#include <span>

#include "kove/fields.hpp"
#include "kove/tree_navigation.hpp"

namespace kove {

// Each opens or closes the rows in place and then leaves the node buffer and the
// queue's position as a get and put of every node would (the last node): only the
// levels whose sign changes are written, so the lists read those levels alone.
void ExpandAll(MenuTree& tree) {
  tree.setLevels([](std::span<const QPRC> nodes, std::size_t i) { return std::abs(nodes[i].LEVEL); });
  tree.get(tree.records());
}

void CloseBranches(MenuTree& tree) {
  tree.setLevels([](std::span<const QPRC> nodes, std::size_t i) {
    // Past the last node the next depth is 0, so the last node never counts as
    // having children.
    const LONG nextDepth = i + 1 < nodes.size() ? std::abs(nodes[i + 1].LEVEL) : 0;
    const LONG depth = std::abs(nodes[i].LEVEL);
    return depth >= nextDepth ? depth : -depth;
  });
}

void CollapseAll(MenuTree& tree, LONG& pos, rt::Window& window) {
  CloseBranches(tree);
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
