/*
 * Runs the tree operations as plain loops over the records in place. The size of LEVEL is a
 * record's depth and a negative sign marks a closed branch, so opening and closing only change
 * signs.
 */
#include "plain_records.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "rt/text.hpp"

namespace bench {

// A record is a branch when the next one lies deeper: depths 1, 2, 2, 1 become -1, 2, 2, 1. The
// last record is compared with 0 and so is never closed.
void PlainRecords::closeBranches() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const LONG depth = std::abs(records_[i].LEVEL);
    const LONG next = i + 1 < records_.size() ? std::abs(records_[i + 1].LEVEL) : 0;
    records_[i].LEVEL = next > depth ? -depth : depth;
  }
}

void PlainRecords::expandAll() {
  for (QPRC& r : records_) r.LEVEL = std::abs(r.LEVEL);
}

std::size_t PlainRecords::findText(std::string_view find) const {
  // Upper case by a table, as a plain loop would have it.
  const std::array<char, 256>& upper = rt::upperTable();
  // Only the record's side is folded, which is why find must come in upper case.
  const auto same = [&upper](char a, char b) { return upper[static_cast<unsigned char>(a)] == b; };
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const std::string_view text = records_[i].TEXTO.clipped();
    // With both ends given, lengths must agree too, so a mere prefix does not match. Positions
    // count from 1, leaving 0 for none.
    if (std::equal(text.begin(), text.end(), find.begin(), find.end(), same)) return i + 1;
  }
  return 0;
}

// The key is compared with letter case, and a key not found leaves the branches as they were.
std::size_t PlainRecords::reveal(std::string_view key) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].PROCEDIMIENTO.clipped() == key) {
      expandAll();
      return i + 1;
    }
  }
  return 0;
}

// There must be at least one record, as back() on an empty span is undefined.
std::string PlainRecords::lastText() const { return rt::upper(records_.back().TEXTO.clipped()); }

std::string PlainRecords::lastKey() const { return records_.back().PROCEDIMIENTO.str(); }

}  // namespace bench
