#pragma once
// MenuTree: the ordered queue of menu nodes with its one node buffer, and the list
// source that both lists of the menu window show. Depth = |QPRC.LEVEL|; a negative
// level marks a collapsed branch.
#include "kove/qprc.hpp"
#include "rt/list_source.hpp"
#include "rt/queue.hpp"

namespace kove {

class MenuTree : public rt::Queue<QPRC>, public rt::ListSource {
 public:
  std::size_t rowCount() const override;
  rt::SourceRow row(std::size_t pos) const override;
  void setRowLevel(std::size_t pos, LONG level) override;
  std::uint64_t version() const override;
  std::span<const std::uint64_t> rowVersions() const override;
};

}  // namespace kove
