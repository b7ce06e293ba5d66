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
void markChanged(std::vector<RowRange>& ranges, std::size_t pos) {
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
  const bool counted = version != 0 && written.size() == count;
  const std::span<const ListSource::LevelWrite> levels =
      counted ? source.levelWrites() : std::span<const ListSource::LevelWrite>();
  ListRows::Builder next(old, count);
  bool differs = count != old.size();
  std::size_t run = 0;  // the held rows from here on stay, up to the next change
  // Row i differs from the one held: the held rows before it are kept, and the
  // caller adds the new one.
  const auto changedAt = [&](std::size_t i) {
    next.keep(run, i - run);
    markChanged(c.unsentRows, i + 1);
    differs = true;
    run = i + 1;
  };
  for (std::size_t i = 0; i < common; ++i) {
    if (counted && written[i] <= since) {
      if (i >= levels.size() || levels[i].version <= since) continue;
      // Its level alone was written: the node itself is not read again.
      const LONG level = levels[i].level;
      if (level == old[i].level) continue;
      changedAt(i);
      next.addCopy(old[i]).level = level;
      continue;
    }
    const SourceRow row = source.row(i + 1);
    const RowText& heldText = old[i].text;
    const bool sameText = heldText == row.text;
    if (sameText && row.sameLook(old[i])) continue;
    changedAt(i);
    next.add(listRow(row, sameText ? &heldText : nullptr));
  }
  next.keep(run, common - run);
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
