#pragma once
// MenuTree: the ordered queue of menu nodes with its one node buffer, and the list
// source that both lists of the menu window show. Depth = |QPRC.LEVEL|; a negative
// level marks a collapsed branch.
#include <span>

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
    levels_.add(nextVersion(), pos, level, records());
  }
  // Gives every node the level that level(nodes, i) names for row i + 1, as
  // setLevel does for each whose level changes. Rows shared with other trees stay
  // shared while none changes.
  template <class Level>
  void setLevels(Level level) {
    std::span<const QPRC> nodes = all();
    std::size_t i = 0;
    while (i < nodes.size() && level(nodes, i) == nodes[i].LEVEL) ++i;
    if (i == nodes.size()) return;
    const std::span<QPRC> rows = uncountedRows();
    nodes = rows;
    for (; i < rows.size(); ++i) {
      const LONG next = level(nodes, i);
      if (next == rows[i].LEVEL) continue;
      rows[i].LEVEL = next;
      levels_.add(nextVersion(), i + 1, next, rows.size());
    }
  }

  std::size_t rowCount() const override;
  rt::SourceRow row(std::size_t pos) const override;
  void setRowLevel(std::size_t pos, LONG level) override;
  std::uint64_t version() const override;
  std::span<const std::uint64_t> rowVersions() const override;
  std::uint64_t rowsWrittenAt() const override;
  const rt::LevelLog* levelLog() const override;

 private:
  // The writes of setLevel. One older than its row's last add or whole write counts
  // for nothing.
  rt::LevelLog levels_;
};

}  // namespace kove
