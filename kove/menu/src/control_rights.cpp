#include "kove/control_rights.hpp"

#include "kove/rights.hpp"
#include "wl/levels.hpp"

namespace kove {

ControlRight controlRightOf(ControlRightsAnswer answer, BYTE request) {
  if (answer.SCCNOEJEC == '1')
    return rt::upper(answer.SCCVER) == 'D' ? ControlRight::Disabled : ControlRight::Hidden;
  if (answer.SCCNOEJEC == '2' && request == wl::request::Change && answer.SCCVER != ' ')
    return ControlRight::Disabled;
  return ControlRight::Unchanged;
}

void ApplyControlRights(MenuLocals& loc, BYTE request) {
  loc.controls.free();
  loc.checkcontrols = rights::perOptionSwitch();
  for (const RightsControl& c : rightsControls) {
    // Every control is listed for the security definition, whatever its rights.
    loc.controls.rec.NOMBRECONTROL = c.name;
    loc.controls.add();
    if (loc.checkcontrols != '1') continue;
    const rt::String<2> answer(rights::controlRights(c.name));  // a short answer reads as blanks
    loc.controlRights = {answer[0], answer[1]};
    switch (controlRightOf(loc.controlRights, request)) {
      case ControlRight::Hidden:
        loc.window->hide(c.field);
        break;
      case ControlRight::Disabled:
        loc.window->disable(c.field);
        break;
      case ControlRight::Unchanged:
        break;
    }
  }
}

}  // namespace kove
