#include "kove/control_rights.hpp"

#include "kove/rights.hpp"
#include "wl/levels.hpp"

namespace kove {

contract::ControlChoice controlChoiceOf(ControlRightsAnswer answer) {
  if (answer.SCCNOEJEC == '1')
    return rt::upper(answer.SCCVER) == 'D' ? contract::ControlChoice::Disabled : contract::ControlChoice::Hidden;
  if (answer.SCCNOEJEC == '2' && answer.SCCVER != ' ') return contract::ControlChoice::DisabledOnChange;
  return contract::ControlChoice::Unrestricted;
}

ControlRight controlRightOf(ControlRightsAnswer answer, BYTE request) {
  switch (controlChoiceOf(answer)) {
    case contract::ControlChoice::Hidden:
      return ControlRight::Hidden;
    case contract::ControlChoice::Disabled:
      return ControlRight::Disabled;
    case contract::ControlChoice::DisabledOnChange:
      return request == wl::request::Change ? ControlRight::Disabled : ControlRight::Unchanged;
    case contract::ControlChoice::Unrestricted:
      break;
  }
  return ControlRight::Unchanged;
}

void DecideControlRights(
    char checkControls, BYTE request,
    const std::function<void(const RightsControl&, const std::string& answer, ControlRight)>& decide) {
  for (const RightsControl& c : rightsControls) {
    if (checkControls != '1') {
      decide(c, {}, ControlRight::Unchanged);
      continue;
    }
    const rt::String<2> answer(rights::controlRights(c.name));  // a short answer reads as blanks
    decide(c, std::string(answer.view()), controlRightOf({answer[0], answer[1]}, request));
  }
}

void ApplyControlRights(MenuLocals& loc, BYTE request) {
  loc.controls.free();
  loc.checkcontrols = rights::perOptionSwitch();
  DecideControlRights(loc.checkcontrols, request,
                      [&](const RightsControl& c, const std::string& answer, ControlRight right) {
    // Every control is listed for the security definition, whatever its rights.
    loc.controls.rec.NOMBRECONTROL = c.name;
    loc.controls.add();
    if (answer.empty()) return;
    loc.controlRights = {answer[0], answer[1]};
    switch (right) {
      case ControlRight::Hidden:
        loc.window->hide(c.field);
        break;
      case ControlRight::Disabled:
        loc.window->disable(c.field);
        break;
      case ControlRight::Unchanged:
        break;
    }
  });
}

}  // namespace kove
