#include <algorithm>
#include <utility>

#include "rt/text.hpp"
#include "window_impl.hpp"

namespace rt {
namespace {

// Rows of a list are 8 dialog units high.
constexpr int RowHeight = 8;

}  // namespace

ControlModel* Window::Impl::control(int field) {
  if (field < 1 || field > static_cast<int>(controls.size())) return nullptr;
  return &controls[static_cast<std::size_t>(field - 1)];
}

const ControlModel* Window::Impl::control(int field) const {
  return const_cast<Impl*>(this)->control(field);
}

void Window::Impl::readVariables() {
  for (ControlModel& c : controls) {
    if (c.var.get) c.value = std::string(clip(c.var.get()));
  }
}

void Window::Impl::readRows() {
  std::vector<ListRows> held(controls.size());  // each list's rows before this reading
  for (std::size_t i = 0; i < controls.size(); ++i) {
    ControlModel& c = controls[i];
    if (!c.list) continue;
    held[i] = c.rows;
    std::size_t first = 0;
    while (first < i && controls[first].list != c.list) ++first;
    if (first == i) {
      readRows(c);
    } else if (c.rows.shares(held[first])) {
      // It showed the very rows the first list did: it shows what that one read.
      const ControlModel& fresh = controls[first];
      c.rows = fresh.rows;
      c.readAt = fresh.readAt;
      c.unsentRows = fresh.unsentRows;
    } else {
      readRows(c, &controls[first]);
    }
  }
}

namespace {

// Adds row pos to the changed ranges, joining it to the range it continues.
inline void markChanged(std::vector<RowRange>& ranges, std::size_t pos) {
  if (!ranges.empty() && ranges.back().kind == RowRange::Kind::Changed &&
      ranges.back().first + ranges.back().count == pos) {
    ++ranges.back().count;
  } else {
    ranges.push_back({RowRange::Kind::Changed, pos, 1});
  }
}

// Rows added or removed at the end, once the rows they share are marked.
void markResized(std::vector<RowRange>& ranges, std::size_t before, std::size_t now) {
  if (now > before) ranges.push_back({RowRange::Kind::Inserted, before + 1, now - before});
  if (now < before) ranges.push_back({RowRange::Kind::Removed, now + 1, before - now});
}

// The row a list keeps for what its source shows: around the text it already held
// when that text stayed (kept), or a text of its own.
ListRow listRow(const SourceRow& row, const RowText* kept) {
  return {kept ? *kept : RowText(row.text), row.normalFg, row.normalBg, row.selectedFg, row.selectedBg,
          row.icon, row.level};
}

// The last level write of each row among writes, in row order: writes itself when
// made in row order, each row once (a whole branch opened or closed), else sorted
// into sorted.
std::span<const LevelLog::Write> inRowOrder(std::span<const LevelLog::Write> writes,
                                            std::vector<LevelLog::Write>& sorted) {
  const auto byRow = [](const LevelLog::Write& a, const LevelLog::Write& b) { return a.pos < b.pos; };
  const auto outOfOrder = [](const LevelLog::Write& a, const LevelLog::Write& b) { return a.pos >= b.pos; };
  if (std::adjacent_find(writes.begin(), writes.end(), outOfOrder) == writes.end()) return writes;
  // Newest first: the first of each row a stable sort leaves is its last write.
  sorted.assign(writes.rbegin(), writes.rend());
  std::stable_sort(sorted.begin(), sorted.end(), byRow);
  const auto sameRow = [](const LevelLog::Write& a, const LevelLog::Write& b) { return a.pos == b.pos; };
  sorted.erase(std::unique(sorted.begin(), sorted.end(), sameRow), sorted.end());
  return sorted;
}

}  // namespace

void Window::Impl::readRows(ControlModel& c, const ControlModel* fresh) {
  const ListSource& source = *c.list;
  const std::uint64_t version = source.version();
  if (version != 0 && version == c.readAt) return;  // nothing written since
  const ListRows& old = c.rows;
  const std::uint64_t since = std::exchange(c.readAt, version);
  if (fresh) {
    // The other list has read the same source just now: its rows are these.
    const std::size_t common = std::min(old.size(), fresh->rows.size());
    for (std::size_t i = 0; i < common; ++i) {
      if (!old.sameRow(i, fresh->rows) && old[i] != fresh->rows[i]) markChanged(c.unsentRows, i + 1);
    }
    markResized(c.unsentRows, old.size(), fresh->rows.size());
    c.rows = fresh->rows;
    return;
  }
  const std::size_t count = source.rowCount();
  const std::size_t common = std::min(count, old.size());
  // Read in one go: asking row by row cost a call for each of the rows that stayed.
  const std::span<const std::uint64_t> written = source.rowVersions();
  const LevelLog* log = source.levelLog();
  const auto levelWrites = log ? log->since(since) : std::optional<std::span<const LevelLog::Write>>();
  // A log that no longer reaches back to this list's last reading leaves the
  // rows to read whole.
  const bool counted = version != 0 && written.size() == count && (!log || levelWrites);
  std::vector<LevelLog::Write> sorted;
  const std::span<const LevelLog::Write> levels =
      counted && levelWrites ? inRowOrder(*levelWrites, sorted) : std::span<const LevelLog::Write>();
  const bool levelsAlone = counted && source.rowsWrittenAt() <= since && count == old.size();
  ListRows::Builder next(old, count);
  bool differs = count != old.size();
  // Row i differs from the one held; the caller replaces it.
  const auto changedAt = [&](std::size_t i) {
    markChanged(c.unsentRows, i + 1);
    differs = true;
  };
  // Its level alone was written: the node itself is not read again.
  const auto levelWritten = [&](std::size_t i, LONG level) {
    if (next.replaceLevel(i, level)) changedAt(i);
  };
  if (levelsAlone) {
    c.unsentRows.reserve(c.unsentRows.size() + levels.size());
    for (const LevelLog::Write& w : levels) {
      if (w.pos <= common) levelWritten(w.pos - 1, w.level);
    }
  } else {
    std::size_t nextLevel = 0;  // the first of levels not behind row i
    for (std::size_t i = 0; i < common; ++i) {
      if (counted && written[i] <= since) {
        while (nextLevel < levels.size() && levels[nextLevel].pos <= i) ++nextLevel;
        if (nextLevel < levels.size() && levels[nextLevel].pos == i + 1) levelWritten(i, levels[nextLevel].level);
        continue;
      }
      const SourceRow row = source.row(i + 1);
      const RowText& heldText = old[i].text;
      const bool sameText = heldText == row.text;
      if (sameText && row.sameLook(old[i])) continue;
      changedAt(i);
      next.replace(i, listRow(row, sameText ? &heldText : nullptr));
    }
  }
  for (std::size_t i = common; i < count; ++i) next.add(listRow(source.row(i + 1), nullptr));
  if (!differs) return;  // the rows held stay, shared as they are
  markResized(c.unsentRows, old.size(), count);
  c.rows = next.finish();
}

void Window::Impl::absorbFirstVisible() {
  for (auto [field, row] : channel->takeFirstVisible()) {
    if (auto* c = control(field); c && c->isList() && row >= 1) c->firstVisible = row;
  }
}

bool Window::Impl::selectRow(ControlModel& c, LONG pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > c.rowCount()) return false;
  c.selected = pos;
  const LONG visible = std::max(1, c.at.height / RowHeight);
  if (pos < c.firstVisible) {
    c.firstVisible = pos;
  } else if (pos > c.firstVisible + visible - 1) {
    c.firstVisible = pos - visible + 1;
  }
  return true;
}

void Window::Impl::storeValue(ControlModel& c, std::string_view value) {
  if (c.var.set) {
    c.var.set(value);
    c.value = std::string(clip(c.var.get()));  // as the variable keeps it (cut to its width)
  } else {
    c.value = std::string(value);
  }
}

void Window::Impl::snapshotInto(WindowSnapshot& s) {
  absorbFirstVisible();
  s.id = channel->id();
  s.thread = owner;
  s.label = def->label;
  s.definition = definitionName;
  s.title = title;
  s.hidden = hidden;
  s.at = at;
  s.focus = focus;
  s.alertedKeys.assign(alerted.begin(), alerted.end());
  s.properties.assign(properties.begin(), properties.end());
  s.controls.resize(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlModel& c = controls[i];
    ControlState& cs = s.controls[i];
    cs.field = static_cast<int>(i + 1);
    cs.text = c.text;
    cs.value = c.value;
    cs.at = c.at;
    cs.hidden = c.hidden;
    cs.disabled = c.disabled;
    cs.rows = c.rows;
    cs.selected = c.selected;
    cs.firstVisible = c.firstVisible;
    cs.properties.assign(c.properties.begin(), c.properties.end());
  }
}

void Window::Impl::opened() {
  snapshotInto(sent);
  for (ControlModel& c : controls) c.unsentRows.clear();
  channel->backend()->opened(def, sent);
}

void Window::Impl::changed() {
  if (!open) return;
  snapshotInto(current);
  WindowChange change;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    std::vector<RowRange> rows = std::exchange(controls[i].unsentRows, {});
    if (current.controls[i] != sent.controls[i]) change.controls.push_back({current.controls[i], std::move(rows)});
  }
  const WindowState& window = current;
  if (change.controls.empty() && window == static_cast<const WindowState&>(sent)) return;
  change.window = window;
  // No copy: current is made again whole before it is next read.
  std::swap(sent, current);
  channel->backend()->changed(change);
}

}  // namespace rt
