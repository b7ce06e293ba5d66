#pragma once
// The menu window as data: one window of ten controls, registered with the runtime
// when the module loads and drawn alike by every view.
#include <string_view>

#include "rt/definition.hpp"
#include "suite/contract.hpp"

namespace kove {

inline constexpr std::string_view menuDefinitionName = contract::menuDefinitionName;
inline constexpr std::string_view menuWindowLabel = contract::menuWindowLabel;
inline constexpr std::string_view menuTitle = "Sistema de Hojas de Vida";

rt::WindowDef menuWindowDefinition();
// Registers the definition under its name; the runtime then creates it on any thread.
void registerMenuWindow();

}  // namespace kove
