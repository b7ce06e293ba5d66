#pragma once
// The window model: what the owner thread reads and writes without a lock, and
// the channel through which other threads reach it.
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
  VarRef var;                 // empty unless bound
  std::vector<ListRow> rows;  // as last displayed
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

  ControlModel* control(int field);
  const ControlModel* control(int field) const;

  // Reads the bound variables into the control values.
  void readVariables();
  // Reads every list's rows from its source.
  void readRows();
  static void readRows(ControlModel& c);
  // Takes the first visible rows the view reported since the owner last looked.
  void absorbFirstVisible();
  // Selects row pos of a list and scrolls so that it is visible; false when pos
  // is not a row of the list.
  bool selectRow(ControlModel& c, LONG pos);
  // Stores an entry's or check box's new value into its variable and the control.
  static void storeValue(ControlModel& c, std::string_view value);

  WindowSnapshot snapshot();
  // Tells the backend of the model as it now stands (open windows only).
  void changed();

  // Applies what an event carries to the model; may turn the event into another.
  // True when the model changed.
  bool apply(Event& e);
};

}  // namespace rt
