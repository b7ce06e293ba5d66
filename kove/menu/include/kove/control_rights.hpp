#pragma once
// Control-level rights: five controls of the menu that a user group may find hidden
// or disabled.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "kove/fields.hpp"
#include "kove/menu_locals.hpp"
#include "suite/menu_options.hpp"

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

// What an answer of LEERSCC asks of its control, whatever the request.
contract::ControlChoice controlChoiceOf(ControlRightsAnswer answer);
// What an answer of LEERSCC does to its control under the window's request.
ControlRight controlRightOf(ControlRightsAnswer answer, BYTE request);

// Each of the five controls with what the menu does to it: when rights per
// control apply (checkControls '1') their answer (two characters) is asked of the
// rights library under WEK:GRUPO; otherwise nothing is asked and answer is empty.
void DecideControlRights(
    char checkControls, BYTE request,
    const std::function<void(const RightsControl&, const std::string& answer, ControlRight)>& decide);

// Lists the five controls in loc.controls and, when rights per control apply,
// hides or disables them as the rights library answers.
void ApplyControlRights(MenuLocals& loc, BYTE request);

}  // namespace kove
