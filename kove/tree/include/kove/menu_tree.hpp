#pragma once
// MenuTree: the ordered queue of menu nodes with its one node buffer, and the list
// source that both lists of the menu window show. Depth = |QPRC.LEVEL|; a negative
// level marks a collapsed branch.
#include <vector>

#include "kove/qprc.hpp"
#include "rt/list_source.hpp"
#include "rt/queue.hpp"

namespace kove {

class MenuTree : public rt::Queue<QPRC>, public rt::ListSource {
 public:
  // Opens (level > 0) or closes (< 0) the branch at pos: a write of its level
  // alone, which the lists follow without reading the rest of the node again.
  // Neither the node buffer nor the position moves.
  void setLevel(std::size_t pos, LONG level) {
    uncounted(pos).LEVEL = level;
    if (levelWritten_.size() < pos) levelWritten_.resize(records());
    levelWritten_[pos - 1] = {nextVersion(), level};
  }

  std::size_t rowCount() const override;
  rt::SourceRow row(std::size_t pos) const override;
  void setRowLevel(std::size_t pos, LONG level) override;
  std::uint64_t version() const override;
  std::span<const std::uint64_t> rowVersions() const override;
  std::span<const LevelWrite> levelWrites() const override;

 private:
  // Per row, its last write by setLevel. Never shrinks: an entry older than its
  // row's last add or whole write counts for nothing.
  std::vector<LevelWrite> levelWritten_;
};

}  // namespace kove
