/*
 * Fills a menu tree with numbered nodes at three depths, then marks the branches closed through
 * the sign of LEVEL. Depth is the absolute value of LEVEL, and a negative one marks a closed node
 * that has children.
 */
#include "shaped_tree.hpp"

#include <cstdlib>

namespace bench {

void buildShapedTree(kove::MenuTree& tree, std::size_t nodes) {
  tree.free();
  for (std::size_t i = 0; i < nodes; ++i) {
    // Index 0 and 100 give modules, 10 and 20 groups, 11 an option. The module test comes first
    // because 100 is also a multiple of 10.
    const LONG depth = i % NodesPerModule == 0 ? 1 : i % NodesPerGroup == 0 ? 2 : 3;
    const std::string number = std::to_string(i + 1);
    tree.rec = {};
    tree.rec.TEXTO = (depth == 1 ? "Modulo de personal " : depth == 2 ? "Grupo de opciones " : "Opcion del grupo ") + number;
    tree.rec.PROCEDIMIENTO = "NIRO:BRWOPCION" + number;
    tree.rec.ICONO = depth < 3 ? 1 : 2;
    tree.rec.LEVEL = depth;
    tree.add();
  }
  closeBranches(tree);
}

void closeBranches(kove::MenuTree& tree) {
  const kove::MenuTree& nodes = tree;
  for (std::size_t i = 1; i <= tree.records(); ++i) {
    const LONG depth = std::abs(nodes.at(i).LEVEL);
    // The last node has no follower; 0 is never deeper, so it stays positive.
    const LONG next = i < tree.records() ? std::abs(nodes.at(i + 1).LEVEL) : 0;
    tree.get(i);
    tree.rec.LEVEL = next > depth ? -depth : depth;
    tree.put();
  }
}

std::string lastText(const kove::MenuTree& tree) { return tree.at(tree.records()).TEXTO.str(); }

std::string lastKey(const kove::MenuTree& tree) { return tree.at(tree.records()).PROCEDIMIENTO.str(); }

}  // namespace bench
