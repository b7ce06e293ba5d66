#include "kove/menu_explanation.hpp"

#include "denta/session.hpp"
#include "kove/control_rights.hpp"
#include "kove/rights.hpp"
#include "kove/tree_building.hpp"

namespace kove {

std::optional<BYTE> MenuKeyRights() {
  if (!rights::userMayUse(rights::menuProcedure)) return std::nullopt;
  return rights::rightsSum();
}

void ExplainMenu(BYTE request, const contract::MenuExplanationSink& sink) {
  const std::optional<BYTE> keyRights = MenuKeyRights();
  const char perOptionSwitch = rights::perOptionSwitch();
  sink.opening({keyRights.has_value(),
                {WEK::A_ADI.get(), WEK::A_MOD.get(), WEK::A_BOR.get(), WEK::A_VERONLY.get()},
                ViewsOnly(keyRights.value_or(0)),
                perOptionSwitch},
               sink.context);
  DecideMenuOptions(perOptionSwitch, [&](const contract::MenuOption& option, const contract::OptionDecision& d) {
    sink.option(option, d, sink.context);
  });
  DecideControlRights(perOptionSwitch, request,
                      [&](const RightsControl& c, const std::string& answer, ControlRight right) {
                        const contract::ControlChoice choice =
                            answer.empty() ? contract::ControlChoice::Unrestricted
                                           : controlChoiceOf({answer[0], answer[1]});
                        sink.control({c.name, !answer.empty(), answer, choice, right == ControlRight::Hidden,
                                      right == ControlRight::Disabled},
                                     sink.context);
                      });
}

}  // namespace kove
