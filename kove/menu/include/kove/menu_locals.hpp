#pragma once
// The data of one run of the menu. TreeApp keeps it on the heap: the menu may run on
// a thread with a 25000-byte stack.
#include <memory>

#include "kove/dispatch.hpp"
#include "kove/menu_tree.hpp"
#include "rt/queue.hpp"
#include "rt/text.hpp"
#include "rt/types.hpp"
#include "rt/window.hpp"
#include "wek40/wek40.hpp"
#include "wl/toolbar_class.hpp"

namespace wl {
class ErrorClass;
class TranslatorClass;
}  // namespace wl

namespace kove {

class MenuWindowManager;

// The module's managers that the menu works with.
struct MenuServices {
  wl::ErrorClass& errors;          // ModuleErrors
  wl::TranslatorClass& translator;  // ModuleTranslator
};

// The answer of LEERSCC for one control.
struct ControlRightsAnswer {
  char SCCNOEJEC = ' ';
  char SCCVER = ' ';
};

// Members are declared so that their destruction releases, in this order, the
// manager, the window, the field queue, the control-name queue and MenuTree.
struct MenuLocals {
  explicit MenuLocals(MenuServices s);
  MenuLocals(const MenuLocals&) = delete;
  MenuLocals& operator=(const MenuLocals&) = delete;
  ~MenuLocals();

  MenuServices services;
  MenuTree tree;                 // MenuTree with its node buffer
  rt::String<255> find;          // loc:find
  BYTE exact = 0;                // loc:exact
  LONG pos = 0;                  // loc:pos
  LONG choice = 0;               // loc:choice
  LaunchState launch;            // loc:thread, loc:hidetree, loc:signon, loc:program, loc:command
  char checkrights = ' ';        // loc:checkrights
  char checkcontrols = ' ';      // loc:checkcontrols
  BYTE rights = 0;               // loc:rights
  rt::String<25> proceso;        // loc:proceso
  rt::String<255> docname;       // loc:docname
  // Set when the not-found question was answered Yes: the search it posts runs once
  // from the first row.
  bool searchFromTop = false;
  rt::Queue<WEKQUEUECTL> controls;  // the control-name queue
  rt::Queue<WEKQUEUECMP> fields;    // the field queue, always handed over empty
  ControlRightsAnswer controlRights;
  wl::ToolbarClass toolbar;
  std::unique_ptr<rt::Window> window;
  std::unique_ptr<MenuWindowManager> manager;
};

}  // namespace kove
