#include "kove/menu_tree.hpp"

namespace kove {

std::size_t MenuTree::rowCount() const { return records(); }

rt::SourceRow MenuTree::row(std::size_t pos) const {
  const QPRC& node = at(pos);
  return {node.TEXTO.clipped(), node.NORMALFG, node.NORMALBG, node.SELECTEDFG,
          node.SELECTEDBG, node.ICONO, node.LEVEL};
}

void MenuTree::setRowLevel(std::size_t pos, LONG level) { setLevel(pos, level); }

std::uint64_t MenuTree::version() const { return Queue::version(); }

std::span<const std::uint64_t> MenuTree::rowVersions() const { return writtenVersions(); }

std::uint64_t MenuTree::rowsWrittenAt() const { return lastCountedWrite(); }

const rt::LevelLog* MenuTree::levelLog() const { return &levels_; }

}  // namespace kove
