#pragma once
// The module's side of the access-rights library: every question is asked for the
// signed-on user (WEK:USUARIO) of the application WEK:APLICACION.
#include <string>
#include <string_view>

#include "rt/types.hpp"

namespace kove::rights {

// The name under which the menu procedure asks for its own rights.
inline constexpr std::string_view menuProcedure = "Kove:TreeApp";
// The key of the security definition of the menu's controls (Alt+F12).
inline constexpr std::string_view securityDefinitionKey = "WEK045";

// O_VERIFI for the signed-on user: true when the user may use key.
bool userMayUse(std::string_view key);
// The four rights bytes that the last userMayUse left, summed into a BYTE.
BYTE rightsSum();
// First character of LEERSPR for the menu procedure (blank when empty).
char perOptionSwitch();
// LEERSCC for a control of the menu under WEK:GRUPO; two characters, blank-filled.
std::string controlRights(std::string_view control);
// O_TRAERTF of the menu procedure with its file-safe name.
void bringTechnicalFile(std::string_view docname);
}  // namespace kove::rights
