#pragma once
// The floor of the tree operations: each operation done by a plain loop on the
// tree's own records, where they lie, with no queue, node buffer or window. The
// same memory as the figure's: two arrays of the same records ran up to three
// times apart from one run to the next, as the system happened to place their
// pages.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "kove/menu_tree.hpp"

namespace bench {

// A menu tree whose records a floor may loop over in place; its writes are not
// counted, so a window over it sees them only once the figure writes the rows again.
class FloorTree : public kove::MenuTree {
 public:
  std::span<QPRC> inPlace() { return records() == 0 ? std::span<QPRC>() : std::span<QPRC>(&uncounted(1), records()); }
};

class PlainRecords {
 public:
  explicit PlainRecords(FloorTree& tree) : records_(tree.inPlace()) {}

  // Every branch closed, as the menu first shows them.
  void closeBranches();
  // "Expandir Todo": every branch open.
  void expandAll();
  // "Contraer Todo": every branch closed.
  void collapseAll() { closeBranches(); }
  // The first record whose text is find, letter case ignored (find already upper
  // case), as the menu's search with "Exactamente" ticked; 0 when none.
  std::size_t findText(std::string_view find) const;
  // The record of key opened to view: found, then every branch opened.
  std::size_t reveal(std::string_view key);

  // The last record's text in upper case, and its key.
  std::string lastText() const;
  std::string lastKey() const;

 private:
  std::span<QPRC> records_;
};

}  // namespace bench
