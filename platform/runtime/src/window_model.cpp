#include <algorithm>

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
  for (ControlModel& c : controls) readRows(c);
}

void Window::Impl::readRows(ControlModel& c) {
  if (!c.list) return;
  const std::size_t n = c.list->rowCount();
  c.rows.clear();
  c.rows.reserve(n);
  for (std::size_t pos = 1; pos <= n; ++pos) c.rows.push_back(c.list->row(pos));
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

void Window::Impl::changed() {
  if (open) channel->backend()->changed(snapshot());
}

}  // namespace rt
