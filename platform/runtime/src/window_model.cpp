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

}  // namespace

void Window::Impl::readRows(ControlModel& c, const ControlModel* fresh) {
  const ListSource& source = *c.list;
  const std::uint64_t version = source.version();
  if (version != 0 && version == c.readAt) return;  // nothing written since
  const std::size_t count = fresh ? fresh->rows.size() : source.rowCount();
  const ListRows& old = c.rows;
  std::vector<ListRows::Row> rows;
  rows.reserve(count);
  bool differs = count != old.size();
  for (std::size_t pos = 1; pos <= count; ++pos) {
    const bool held = pos <= old.size();
    if (held && version != 0 && source.rowVersion(pos) <= c.readAt) {
      rows.push_back(old.shared(pos - 1));
      continue;
    }
    ListRows::Row row = fresh ? fresh->rows.shared(pos - 1) : std::make_shared<const ListRow>(source.row(pos));
    if (held && (row == old.shared(pos - 1) || *row == old[pos - 1])) {
      rows.push_back(old.shared(pos - 1));
      continue;
    }
    if (held) markChanged(c.unsentRows, pos);
    differs = true;
    rows.push_back(std::move(row));
  }
  c.readAt = version;
  if (differs) {
    if (count > old.size()) c.unsentRows.push_back({RowRange::Kind::Inserted, old.size() + 1, count - old.size()});
    if (count < old.size()) c.unsentRows.push_back({RowRange::Kind::Removed, count + 1, old.size() - count});
  }
  // Equal to the fresh list's rows now, so shared with them from here on.
  if (fresh) {
    c.rows = fresh->rows;
  } else if (differs) {
    c.rows = ListRows(std::move(rows));
  }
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

WindowSnapshot Window::Impl::snapshot() {
  absorbFirstVisible();
  WindowSnapshot s;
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
  s.controls.reserve(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlModel& c = controls[i];
    ControlState& cs = s.controls.emplace_back();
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
  return s;
}

void Window::Impl::opened() {
  sent = snapshot();
  for (ControlModel& c : controls) c.unsentRows.clear();
  channel->backend()->opened(*def, sent);
}

void Window::Impl::changed() {
  if (!open) return;
  WindowSnapshot now = snapshot();
  WindowChange change;
  change.window = now;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (now.controls[i] == sent.controls[i]) continue;
    change.controls.push_back({now.controls[i], std::exchange(controls[i].unsentRows, {})});
  }
  if (change.controls.empty() && change.window == static_cast<const WindowState&>(sent)) return;
  sent = std::move(now);
  channel->backend()->changed(change);
}

}  // namespace rt
