#pragma once
// The floor of the tree operations: the same records in a plain array, and each
// operation done on them by a plain loop, with no queue, node buffer or window.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kove/menu_tree.hpp"

namespace bench {

class PlainRecords {
 public:
  explicit PlainRecords(const kove::MenuTree& tree);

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
  std::vector<QPRC> records_;
};

}  // namespace bench
