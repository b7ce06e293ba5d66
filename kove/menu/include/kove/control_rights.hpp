#pragma once
// Control-level rights: five controls of the menu that a user group may find hidden
// or disabled.
#include <array>
#include <string_view>

#include "kove/fields.hpp"
#include "kove/menu_locals.hpp"

namespace kove {

struct RightsControl {
  std::string_view name;  // as the rights library knows it
  int field;
};

// In the order in which they are asked about and listed for the security definition.
inline constexpr std::array<RightsControl, 5> rightsControls{{
    {"?Button1", field::Button1},
    {"?loc:find", field::Find},
    {"?Button7", field::Button7},
    {"?Button4", field::Button4},
    {"?Button8", field::Button8},
}};

enum class ControlRight { Unchanged, Hidden, Disabled };

// What an answer of LEERSCC does to its control under the window's request.
ControlRight controlRightOf(ControlRightsAnswer answer, BYTE request);

// Lists the five controls in loc.controls and, when rights per control apply,
// hides or disables them as the rights library answers.
void ApplyControlRights(MenuLocals& loc, BYTE request);

}  // namespace kove
