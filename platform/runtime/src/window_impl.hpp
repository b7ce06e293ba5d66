#pragma once
// The window model: what the owner thread reads and writes without a lock, and
// the channel through which other threads reach it.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rt/backend.hpp"
#include "rt/window.hpp"
#include "window_channel.hpp"

namespace rt {

struct ControlModel {
  const ControlDef* def = nullptr;
  std::string text;
  std::string value;
  Rect at;
  bool hidden = false;
  bool disabled = false;
  std::map<int, LONG> properties;
  ListSource* list = nullptr;
  VarRef var;  // empty unless bound
  ListRows rows;  // as last read from the list source
  std::uint64_t readAt = 0;  // the source's version when rows were read
  std::vector<RowRange> unsentRows;  // how rows differ from those the backend has
  LONG selected = 0;
  LONG firstVisible = 1;

  bool isList() const { return def->kind == ControlKind::List; }
  bool takesValue() const {
    return def->kind == ControlKind::Entry || def->kind == ControlKind::Check;
  }
  // Rows a list could select: the source's, else those last displayed.
  std::size_t rowCount() const { return list ? list->rowCount() : rows.size(); }
};

struct Window::Impl {
  std::shared_ptr<const WindowDef> def;
  std::string definitionName;
  std::shared_ptr<WindowChannel> channel;
  LONG owner = 0;
  bool open = false;
  std::string title;
  bool hidden = false;
  Rect at;
  int focus = 0;
  std::set<int> alerted;
  std::map<int, LONG> properties;
  std::vector<ControlModel> controls;  // index = field - 1
  WindowSnapshot sent;  // what the backend was last told
  WindowSnapshot current;  // changed()'s reading of the model, made again in place

  ControlModel* control(int field);
  const ControlModel* control(int field) const;

  // Reads the bound variables into the control values.
  void readVariables();
  // Reads every list's rows from its source; lists over one source share them.
  void readRows();
  // Reads the rows of c written since it last read them; fresh, when given, is a
  // list over the same source that has just read it, whose rows c takes.
  static void readRows(ControlModel& c, const ControlModel* fresh = nullptr);
  // Takes the first visible rows the view reported since the owner last looked.
  void absorbFirstVisible();
  // Selects row pos of a list and scrolls so that it is visible; false when pos
  // is not a row of the list.
  bool selectRow(ControlModel& c, LONG pos);
  // Stores an entry's or check box's new value into its variable and the control.
  static void storeValue(ControlModel& c, std::string_view value);

  // Makes s the model as it now stands, in place: made again, a snapshot keeps the
  // room its texts and lists had, and a call that changed nothing allocates nothing.
  void snapshotInto(WindowSnapshot& s);
  // Opens the window on the backend with the model as it now stands.
  void opened();
  // Tells the backend what changed since it was last told (open windows only).
  void changed();

  // Applies what an event carries to the model; may turn the event into another.
  // True when the model changed.
  bool apply(Event& e);
};

}  // namespace rt
