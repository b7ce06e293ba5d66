/*
 * Works out where a navigation key leads in a list, without changing the list. A row's depth is
 * the absolute value of its level, and a negative level marks a closed branch. The visible rows
 * are gathered first; the key then steps among them or asks for a branch to be opened or closed,
 * which the caller turns into an event.
 */
#include "list_keys.hpp"

#include <cstdlib>

#include "headless/headless.hpp"

namespace headless {
namespace {

LONG depthOf(const rt::ListRows& rows, LONG pos) {
  return std::abs(rows[static_cast<std::size_t>(pos - 1)].level);
}

// The rows a user sees: none inside a closed branch.
std::vector<LONG> visibleRows(const rt::ListRows& rows) {
  std::vector<LONG> out;
  LONG closedDepth = 0;  // 0: not inside a closed branch
  for (LONG pos = 1; pos <= static_cast<LONG>(rows.size()); ++pos) {
    const LONG depth = depthOf(rows, pos);
    // With levels -1, 2, 1, row 1 closes depth 1, row 2 is skipped and row 3 ends the skipping, so
    // rows 1 and 3 are visible.
    if (closedDepth != 0 && depth > closedDepth) continue;
    closedDepth = 0;
    out.push_back(pos);
    if (rows[static_cast<std::size_t>(pos - 1)].level < 0 && hasBranch(rows, pos)) closedDepth = depth;
  }
  return out;
}

ListMove select(LONG row, LONG current) {
  return row == 0 || row == current ? ListMove{} : ListMove{ListMove::Select, row};
}

LONG parentOf(const rt::ListRows& rows, LONG pos) {
  for (LONG up = pos - 1; up >= 1; --up) {
    if (depthOf(rows, up) < depthOf(rows, pos)) return up;
  }
  return 0;
}

}  // namespace

bool hasBranch(const rt::ListRows& rows, LONG pos) {
  return pos >= 1 && pos < static_cast<LONG>(rows.size()) && depthOf(rows, pos + 1) > depthOf(rows, pos);
}

ListMove moveInList(const rt::ListRows& rows, LONG current, int keycode) {
  const std::vector<LONG> shown = visibleRows(rows);
  if (shown.empty()) return {};
  std::size_t at = 0;
  bool onRow = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == current) {
      at = i;
      onRow = true;
    }
  }
  // Without a visible current row there is nothing to step from, so the first row is taken; End
  // needs no starting point.
  if (!onRow && keycode != key::End) return select(shown.front(), current);
  const bool open = current >= 1 && rows[static_cast<std::size_t>(current - 1)].level > 0;
  switch (keycode) {
    case key::Up: return select(at == 0 ? 0 : shown[at - 1], current);
    case key::Down: return select(at + 1 < shown.size() ? shown[at + 1] : 0, current);
    case key::Home: return select(shown.front(), current);
    case key::End: return select(shown.back(), current);
    case key::Right:
      if (!hasBranch(rows, current)) return {};
      // The row after an open branch row is its first child.
      return open ? select(current + 1, current) : ListMove{ListMove::Expand, current};
    case key::Left:
      if (hasBranch(rows, current) && open) return {ListMove::Collapse, current};
      return select(parentOf(rows, current), current);
    default: return {};
  }
}

}  // namespace headless
