#pragma once
// Turning the chosen node (the node buffer of MenuTree) into an action.
#include "kove/menu_tree.hpp"
#include "rt/text.hpp"
#include "rt/types.hpp"
#include "rt/window.hpp"

namespace kove {

// The menu's locals that the dispatcher reads and writes.
struct LaunchState {
  LONG thread = 0;           // loc:thread
  char hidetree = ' ';       // loc:hidetree
  rt::String<255> signon;    // loc:signon
  rt::String<255> program;   // loc:program
  rt::String<255> command;   // loc:command
};

inline constexpr std::size_t optionStackSize = 25000;

void DispatchNode(MenuTree& tree, rt::Window& window, LaunchState& state);
void StartModuleOption(MenuTree& tree, rt::Window& window, LaunchState& state);
void OpenHelpOption(MenuTree& tree, LaunchState& state);
void RunAdministrationProgram(MenuTree& tree, LaunchState& state);

}  // namespace kove
