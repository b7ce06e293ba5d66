#include "kove/menu_window_manager.hpp"

#include <optional>
#include <string>

#include "denta/session.hpp"
#include "kove/control_rights.hpp"
#include "kove/fields.hpp"
#include "kove/menu_explanation.hpp"
#include "kove/menu_window.hpp"
#include "kove/rights.hpp"
#include "kove/sign_on.hpp"
#include "kove/tree_building.hpp"
#include "kove/tree_navigation.hpp"
#include "rt/events.hpp"
#include "rt/thread.hpp"
#include "wl/error_class.hpp"
#include "wl/levels.hpp"
#include "menu_codes.hpp"

namespace kove {

using namespace codes;

BYTE MenuWindowManager::Init() {
  // Every rights question of the opening, answered from one state of the store;
  // those asked later (the security definition's key) find the store as it is then.
  const rights::OneReading rightsAtOpening;
  wl::ErrorClass& errors = loc_.services.errors;
  errors.SetProcedureName(rights::menuProcedure);
  loc_.proceso = WEK::PROCESO.get();
  Request = denta::GlobalRequest();
  if (const BYTE level = WindowManager::Init(); level != wl::level::Benign) return level;
  FirstField = field::Button1;
  VCRRequest = &denta::VCRRequest();
  Errors = &errors;
  AddItem(loc_.toolbar);
  denta::GlobalRequest() = 0;
  denta::GlobalResponse() = 0;
  AddItem(loc_.services.translator);
  WEK::PROCESO = rights::menuProcedure;
  const std::optional<BYTE> keyRights = MenuKeyRights();
  if (!keyRights) return wl::level::Fatal;
  loc_.rights = *keyRights;

  Open(window(), nullptr);
  window().setTitle(menuTitle);
  if (rt::sameTextNoCase(GLO::BOTON.get().view(), "S")) {
    window().setProperty(0, propButtonStyle, 16);
    window().setProperty(0, propButtonSize, 19);
  }
  window().setProperty(0, propChoiceMark, 0);
  loc_.launch.signon = buildSignOn();
  loc_.checkrights = rights::perOptionSwitch();
  BuildClosedMenuTree(loc_.tree, loc_.checkrights);
  CollapseAll(loc_.tree, loc_.pos, window());
  const std::string hideTree = WEK::OCULTAARBOL.get();
  loc_.launch.hidetree = hideTree.empty() ? ' ' : hideTree.front();
  window().alert(rt::key::AltF12);
  window().setProperty(field::List1, propListLines, 10);
  ApplyControlRights(loc_, Request);
  window().alert(rt::key::AltF11);
  SetAlerts();
  rt::NOTIFY(notifyOpened, hostThread, 0);
  // Reopen the tree at the option of the procedure that ran last.
  if (!loc_.proceso.blank()) RevealNode(loc_.tree, window(), loc_.proceso.view());
  return wl::level::Benign;
}

BYTE MenuWindowManager::Kill() {
  if (const BYTE level = WindowManager::Kill(); level != wl::level::Benign) return level;
  loc_.tree.free();
  loc_.services.errors.SetProcedureName();
  return wl::level::Benign;
}

BYTE MenuWindowManager::Run(USHORT number, BYTE request) {
  return WindowManager::Run(number, ViewsOnly(loc_.rights) ? wl::request::View : request);
}

}  // namespace kove
