// The keys alerted on the menu: the technical file (Alt+F11) and the security
// definition of the menu's controls (Alt+F12).
#include <string>

#include "denta/session.hpp"
#include "kove/menu_window_manager.hpp"
#include "kove/rights.hpp"
#include "rt/backend.hpp"
#include "wek40/wek40.hpp"
#include "wl/levels.hpp"

namespace kove {

namespace {

constexpr int messageStyle = 2;

}  // namespace

void MenuWindowManager::BringTechnicalFile() {
  loc_.docname = rights::menuProcedure;
  // Made safe for a file name: "Kove:TreeApp" becomes "Kove_TreeApp".
  for (std::size_t i = 0; i < loc_.docname.clipped().size(); ++i) {
    if (loc_.docname[i] == ':') loc_.docname[i] = '_';
  }
  rights::bringTechnicalFile(loc_.docname.clipped());
}

BYTE MenuWindowManager::DefineSecurity(BYTE level) {
  const std::string caption = "KOVE VERSION " + std::string(WEK::CNFOPCION.get().clipped());
  const int answer = rt::MESSAGE("Define Seguridad en KOVE| para el Procedimiento :| ? Kove:TreeApp", caption,
                                 rt::icon::Information, rt::button::Yes | rt::button::Cancel,
                                 rt::button::Cancel, messageStyle);
  if (answer == rt::button::Cancel) return wl::level::Notify;
  if (answer != rt::button::Yes) return level;
  WEK::PROCESO = rights::menuProcedure;
  if (!rights::userMayUse(rights::securityDefinitionKey)) return wl::level::Notify;
  wek40::WEK045(loc_.controls, loc_.fields);
  return level;
}

}  // namespace kove
