#include "rt/window.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <set>
#include <type_traits>
#include <utility>

#include "definition_registry.hpp"
#include "rt/thread.hpp"
#include "window_impl.hpp"

namespace rt {
namespace {

std::atomic<int> lastWindowId{0};

struct OpenedHere {
  int id;
  std::shared_ptr<const WindowDef> def;
};
// The windows this thread opened, oldest first. A window closed from another
// thread stays listed here until it is looked for, and is then skipped.
thread_local std::vector<OpenedHere> openedHere;

std::string kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button: return "a button";
    case ControlKind::List: return "a list";
    case ControlKind::Sheet: return "a sheet";
    case ControlKind::Tab: return "a tab";
    case ControlKind::Check: return "a check box";
    case ControlKind::Entry: return "an entry";
    case ControlKind::Prompt: return "a prompt";
  }
  return "a control";
}

// Checks every binding against the definition; the message names the first fault.
void checkBindings(const WindowDef& def, const std::vector<Binding>& bindings) {
  std::set<int> bound;
  const int count = static_cast<int>(def.controls.size());
  for (const Binding& b : bindings) {
    const std::string where =
        "window " + def.label + ": binding of field " + std::to_string(b.field);
    if (b.field < 1 || b.field > count) {
      throw WindowCreateError(where + " is outside the window's " + std::to_string(count) +
                              " controls");
    }
    const ControlDef& c = def.controls[static_cast<std::size_t>(b.field - 1)];
    const std::string control = " (" + c.use + ", " + kindName(c.kind) + ")";
    const bool hasVar = b.var.get || b.var.set;
    if (b.list && hasVar)
      throw WindowCreateError(where + control + " gives both a list and a variable");
    if (b.list) {
      if (c.kind != ControlKind::List)
        throw WindowCreateError(where + control +
                                " gives a list source to a control that is not a list");
    } else if (!b.var.get || !b.var.set) {
      throw WindowCreateError(where + control +
                              " gives neither a list source nor a readable and writable variable");
    } else if (c.kind != ControlKind::Entry && c.kind != ControlKind::Check) {
      throw WindowCreateError(
          where + control +
          " gives a variable to a control that is neither an entry nor a check box");
    }
    if (!bound.insert(b.field).second) throw WindowCreateError(where + control + " is bound twice");
  }
}

}  // namespace

VarRef bindByte(BYTE& b) {
  return {[&b] { return std::to_string(b); },
          [&b](std::string_view v) {
            v = clip(v);
            int n = 0;
            std::from_chars(v.data(), v.data() + v.size(), n);  // no number: 0
            b = static_cast<BYTE>(n);
          }};
}

std::unique_ptr<Window> Window::create(std::string_view definition, std::string_view label,
                                       std::vector<Binding> bindings) {
  auto def = sharedDefinition(definition, label);
  if (!def) {
    throw WindowCreateError("no window " + std::string(label) + " in definition " +
                            std::string(definition));
  }
  checkBindings(*def, bindings);

  auto d = std::make_unique<Impl>();
  d->definitionName = std::string(definition);
  d->channel = std::make_shared<WindowChannel>(++lastWindowId, def->label);
  d->title = def->title;
  d->at = {def->at.x < 0 ? 0 : def->at.x, def->at.y < 0 ? 0 : def->at.y, def->at.width,
           def->at.height};
  d->controls.reserve(def->controls.size());
  for (const ControlDef& c : def->controls) {
    ControlModel m;
    m.def = &c;
    m.text = c.text;
    m.at = c.at;
    m.hidden = c.hidden;
    m.disabled = c.disabled;
    d->controls.push_back(std::move(m));
  }
  for (Binding& b : bindings) {
    ControlModel& m = d->controls[static_cast<std::size_t>(b.field - 1)];
    m.list = b.list;
    m.var = std::move(b.var);
  }
  d->def = std::move(def);
  d->readVariables();
  return std::unique_ptr<Window>(new Window(std::move(d)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() { close(); }

int Window::id() const { return impl_->channel->id(); }
LONG Window::ownerThread() const { return impl_->owner; }
const WindowDef& Window::definition() const { return *impl_->def; }
int Window::fieldCount() const { return static_cast<int>(impl_->controls.size()); }

int Window::field(std::string_view use) const { return fieldOf(*impl_->def, use); }

// The owner window matters only to a view that stacks its windows; the model
// keeps none.
void Window::open([[maybe_unused]] Window* owner) {
  Impl& d = *impl_;
  if (d.open) return;
  d.owner = THREAD();
  d.open = true;
  d.readVariables();
  d.readRows();
  d.channel->attach(backend());
  d.channel->setOpen(true);
  registerOpenWindow(d.channel);
  openedHere.push_back({d.channel->id(), d.def});
  d.opened();
}

std::shared_ptr<const WindowDef> callingWindowDefinition() {
  const std::vector<int> open = openWindows();
  while (!openedHere.empty()) {
    if (std::find(open.begin(), open.end(), openedHere.back().id) != open.end()) return openedHere.back().def;
    openedHere.pop_back();
  }
  return nullptr;
}

void Window::close() {
  Impl& d = *impl_;
  if (!d.open) return;
  d.open = false;
  std::erase_if(openedHere, [this](const OpenedHere& o) { return o.id == id(); });
  unregisterOpenWindow(id());
  d.channel->setOpen(false);
  d.channel->backend()->closed(id());
}

bool Window::isOpen() const { return impl_->open; }

void Window::setTitle(std::string_view title) { setText(0, title); }

std::string Window::title() const { return impl_->title; }

namespace {

// A part of the window (field 0) or of a control; nullptr when the field does
// not exist or the window has no such part.
template <class D, class T>
auto partOf(D& d, int field, std::type_identity_t<T> Window::Impl::*ofWindow,
            T ControlModel::*ofControl) -> decltype(&(d.*ofWindow)) {
  if (field == 0) return ofWindow ? &(d.*ofWindow) : nullptr;
  auto* c = d.control(field);
  return c ? &(c->*ofControl) : nullptr;
}

void setFlag(Window::Impl& d, int field, bool on, bool Window::Impl::*ofWindow,
             bool ControlModel::*ofControl) {
  bool* flag = partOf(d, field, ofWindow, ofControl);
  if (!flag || *flag == on) return;
  *flag = on;
  d.changed();
}

}  // namespace

// Field 0's text is the title.
void Window::setText(int field, std::string_view text) {
  std::string* target = partOf(*impl_, field, &Impl::title, &ControlModel::text);
  if (!target) return;
  *target = std::string(text);
  impl_->changed();
}

std::string Window::text(int field) const {
  const std::string* t = partOf(*impl_, field, &Impl::title, &ControlModel::text);
  return t ? *t : std::string();
}

void Window::hide(int field) { setFlag(*impl_, field, true, &Impl::hidden, &ControlModel::hidden); }
void Window::unhide(int field) {
  setFlag(*impl_, field, false, &Impl::hidden, &ControlModel::hidden);
}
bool Window::hidden(int field) const {
  const bool* flag = partOf(*impl_, field, &Impl::hidden, &ControlModel::hidden);
  return flag && *flag;
}

// The window itself cannot be disabled, only its controls.
void Window::disable(int field) { setFlag(*impl_, field, true, nullptr, &ControlModel::disabled); }
void Window::enable(int field) { setFlag(*impl_, field, false, nullptr, &ControlModel::disabled); }
bool Window::disabled(int field) const {
  const bool* flag = partOf(*impl_, field, nullptr, &ControlModel::disabled);
  return flag && *flag;
}

void Window::setProperty(int field, int property, LONG value) {
  auto* props = partOf(*impl_, field, &Impl::properties, &ControlModel::properties);
  if (!props) return;
  (*props)[property] = value;
  impl_->changed();
}

LONG Window::property(int field, int property) const {
  const auto* props = partOf(*impl_, field, &Impl::properties, &ControlModel::properties);
  if (!props) return 0;
  auto it = props->find(property);
  return it == props->end() ? 0 : it->second;
}

void Window::select(int field, LONG pos) {
  Impl& d = *impl_;
  auto* c = d.control(field);
  if (!c) return;
  d.focus = field;
  if (c->isList()) {
    d.absorbFirstVisible();
    if (pos == 0) {
      c->selected = 0;
    } else {
      d.selectRow(*c, pos);  // a row the list lacks leaves the selection as it was
    }
  }
  d.changed();
}

LONG Window::choice(int field) const {
  const auto* c = impl_->control(field);
  return c && c->isList() ? c->selected : 0;
}

LONG Window::firstVisible(int field) const {
  const auto* c = impl_->control(field);
  if (!c || !c->isList()) return 0;
  return impl_->channel->reportedFirstVisible(field).value_or(c->firstVisible);
}

int Window::focus() const { return impl_->focus; }

void Window::display() {
  // The view is redrawn from the variables, so edits it reported before are gone.
  impl_->channel->takeEdits();
  impl_->readVariables();
  impl_->readRows();
  impl_->changed();
}

void Window::update() {
  Impl& d = *impl_;
  bool any = false;
  for (auto& [field, value] : d.channel->takeEdits()) {
    auto* c = d.control(field);
    if (!c || !c->takesValue()) continue;
    Impl::storeValue(*c, value);
    any = true;
  }
  if (any) d.changed();
}

Rect Window::getPosition(int field) const {
  const Rect* at = partOf(*impl_, field, &Impl::at, &ControlModel::at);
  return at ? *at : Rect{};
}

void Window::setPosition(int field, Rect at) {
  Rect* target = partOf(*impl_, field, &Impl::at, &ControlModel::at);
  if (!target) return;
  if (at.x != -1) target->x = at.x;
  if (at.y != -1) target->y = at.y;
  if (at.width != -1) target->width = at.width;
  if (at.height != -1) target->height = at.height;
  impl_->changed();
}

void Window::alert(int keycode) {
  if (impl_->alerted.insert(keycode).second) impl_->changed();
}

bool Window::alerted(int keycode) const { return impl_->alerted.count(keycode) != 0; }

std::vector<int> Window::alertedKeys() const {
  return {impl_->alerted.begin(), impl_->alerted.end()};
}

void Window::post(int code, int field) {
  Event e;
  e.code = code;
  e.field = field;
  post(std::move(e));
}

void Window::post(Event e) { impl_->channel->post(std::move(e)); }

void Window::markUnsaved(bool unsaved) { impl_->channel->setUnsaved(unsaved); }

void Window::pressKey(int keycode) {
  Event e;
  e.code = event::PressedKey;
  e.field = impl_->focus;
  e.keycode = keycode;
  post(std::move(e));
}

Event Window::nextEvent() {
  Impl& d = *impl_;
  std::optional<Event> e;
  if (d.open) e = d.channel->take();
  if (!e) {
    Event closed;
    closed.code = event::CloseWindow;
    return closed;
  }
  if (d.apply(*e)) d.changed();
  return std::move(*e);
}

bool Window::hasEvents() const { return impl_->channel->hasEvents(); }

}  // namespace rt
