// What the owner thread does with an event before handing it on: the value it
// carries becomes the model's and the bound variable's.
#include <cstdlib>

#include "window_impl.hpp"

namespace rt {

bool Window::Impl::apply(Event& e) {
  switch (e.code) {
    case event::Accepted:
    case event::NewSelection: {
      ControlModel* c = control(e.field);
      if (!c) return false;
      focus = e.field;
      if (c->isList() && e.position > 0) {
        absorbFirstVisible();
        selectRow(*c, e.position);
      }
      // A new selection of no row leaves the list with none.
      if (c->isList() && e.code == event::NewSelection && e.position == 0) c->selected = 0;
      if (e.code == event::Accepted && e.value && c->takesValue()) {
        channel->dropEdit(e.field);
        storeValue(*c, *e.value);
      }
      return true;
    }
    case event::Selected:
      // The user moved the focus in the view: the model follows.
      if (!control(e.field)) return false;
      focus = e.field;
      return false;
    case event::Sized:
      if (!e.size) return false;
      at.width = e.size->width;
      at.height = e.size->height;
      return true;
    case event::Expanded:
    case event::Contracted: {
      ControlModel* c = control(e.field);
      if (!c || !c->list || e.position < 1 ||
          static_cast<std::size_t>(e.position) > c->list->rowCount()) {
        return false;
      }
      const LONG depth = std::abs(c->list->row(static_cast<std::size_t>(e.position)).level);
      c->list->setRowLevel(static_cast<std::size_t>(e.position),
                           e.code == event::Expanded ? depth : -depth);
      readRows(*c);
      return true;
    }
    case event::PressedKey:
      if (alerted.count(e.keycode) != 0) {
        Event key;
        key.code = event::AlertKey;
        key.keycode = e.keycode;
        e = std::move(key);
      }
      return false;
    default: return false;
  }
}

}  // namespace rt
