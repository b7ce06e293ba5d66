#pragma once
// The menu's window manager: opens the menu under the user's rights and acts on its
// controls; every override calls the library's operation first.
#include "kove/menu_locals.hpp"
#include "wl/window_manager.hpp"

namespace kove {

class MenuWindowManager : public wl::WindowManager {
 public:
  explicit MenuWindowManager(MenuLocals& locals) : loc_(locals) {}

  using wl::WindowManager::Run;
  BYTE Init() override;
  BYTE Kill() override;
  BYTE Run(USHORT number, BYTE request) override;
  BYTE TakeAccepted() override;
  BYTE TakeNewSelection() override;
  BYTE TakeWindowEvent() override;

 private:
  BYTE DefineSecurity(BYTE level);
  void BringTechnicalFile();
  rt::Window& window() const { return *loc_.window; }

  MenuLocals& loc_;
};

}  // namespace kove
