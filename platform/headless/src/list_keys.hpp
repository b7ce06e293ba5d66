#pragma once
// What a navigation key does to a list, as a tree view does it: rows inside a
// closed branch are skipped, Right opens a closed branch or steps into an open
// one, Left closes an open branch or steps out to the row above it.
#include <vector>

#include "rt/list_source.hpp"

namespace headless {

struct ListMove {
  enum Kind { None, Select, Expand, Collapse } kind = None;
  LONG row = 0;
};

// current: the selected row, 0 when none.
ListMove moveInList(const rt::ListRows& rows, LONG current, int keycode);
// Whether row pos (1-based) has rows below it in its branch.
bool hasBranch(const rt::ListRows& rows, LONG pos);

}  // namespace headless
