#pragma once
// Window definitions: registered once under a definition name and a window label,
// then created as windows on any thread.
#include <string>
#include <string_view>
#include <vector>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {

enum class ControlKind { Button, List, Sheet, Tab, Check, Entry, Prompt };

// A position in dialog units of the window font; -1 leaves a value to the default.
struct Rect {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const Rect&) const = default;
};

struct FontSpec {
  std::string face;  // empty: the window's font
  int size = 0;
  int weight = 0;    // 400 normal, 700 bold
  LONG colour = -1;  // -1: default
};

struct ControlDef {
  ControlKind kind = ControlKind::Button;
  std::string use;   // "?Button1"
  std::string text;  // "&" marks the next letter as the shortcut
  Rect at;
  int parent = 0;  // field number of the containing sheet or tab; 0: the window
  FontSpec font;
  LONG background = -1;
  std::string icon;    // image name
  std::string cursor;  // image name of the mouse cursor
  std::string tip;
  std::string msg;      // status-bar text
  // What a screen reader announces: the control's purpose, and a longer word on
  // it. Empty name: the text without its shortcut mark, else the tip.
  std::string accessibleName, accessibleDescription;
  std::string format;   // list format
  std::string picture;  // entry picture, e.g. "s255"
  int drop = 0;         // rows a drop-down list opens to; 0: not a drop-down
  std::string trueValue = "1", falseValue = "0";  // check box values
  bool hidden = false;
  bool disabled = false;
};

// A control with the attributes every definition gives; the rest are set on the result.
KOVE_API ControlDef makeControl(ControlKind kind, std::string_view use, std::string_view text, Rect at,
                                int parent = 0);

struct ImageResource {
  std::string name;  // as the definition uses it: "mano.cur"
  std::vector<unsigned char> bytes;
};

struct WindowDef {
  std::string label;  // "P1$WINDOW"
  Rect at;
  std::string title;
  std::string accessibleDescription;  // what a screen reader says the window is for
  FontSpec font;
  LONG background = -1;
  bool resizable = true;
  bool escapeCloses = true;  // Escape asks it to close, as it does a dialog
  std::vector<ControlDef> controls;  // field number = place + 1
  std::vector<ImageResource> images;
};

// Registers a window under a definition name; a second registration of the same
// pair replaces the first.
KOVE_API void registerDefinition(std::string_view definition, WindowDef window);
// The registered window, or nullptr.
KOVE_API const WindowDef* findDefinition(std::string_view definition, std::string_view label);
// The image carried with a window definition, or nullptr.
KOVE_API const ImageResource* findImage(const WindowDef& window, std::string_view name);
// The field (1-based) of the window's control named use (letter case ignored), 0 when none.
KOVE_API int fieldOf(const WindowDef& window, std::string_view use);

// The parts of a list format string such as "88L(2)*ITQ'Nombre del Procedimiento'".
struct ListFormat {
  int width = 0;
  char align = 'L';
  int indent = 0;
  bool colours = false;   // '*'
  bool icon = false;      // 'I'
  bool tree = false;      // 'T'
  bool rightBorder = false;  // '|'
  bool resizable = false;    // 'M'
  std::string tip;        // Q'...'
  std::string picture;    // @...@
};
KOVE_API ListFormat parseListFormat(std::string_view format);

}  // namespace rt
