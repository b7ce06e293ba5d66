/*
 * Collects the menu's options and its two general keys from the loaded module through its exported
 * functions, so that a key can be checked against them without opening a menu. The constructor
 * does all the reading; knowsKey then only compares, ignoring case.
 */
#include "menu_options.hpp"

#include "rt/text.hpp"
#include "suite/menu_options.hpp"

namespace host {

MenuOptions::MenuOptions(const ModuleLibrary& module) {
  const auto visitAll = module.symbol<contract::MenuOptionsFn>(contract::menuOptionsExport);
  const auto keysOf = module.symbol<contract::MenuKeysFn>(contract::menuKeysExport);
  visitAll(
      [](const contract::MenuOption& o, void* context) {
        // The export takes a plain function, so the lambda captures nothing and reaches options_
        // through context.
        static_cast<std::vector<MenuOptionEntry>*>(context)->push_back(
            {std::string(o.branch), std::string(o.text), o.level, std::string(o.key), std::string(o.branchKey),
             o.checked});
      },
      &options_);
  contract::MenuKeys keys{};
  keysOf(keys);
  menuKey_ = keys.menu;
  securityKey_ = keys.security;
}

MenuOptions MenuOptions::fromModule() {
  const ModuleLibrary module(ModuleLibrary::module());
  return MenuOptions(module);
}

bool MenuOptions::knowsKey(std::string_view key) const {
  const auto same = [key](std::string_view known) { return rt::sameTextNoCase(known, key); };
  if (same(menuKey_) || same(securityKey_)) return true;
  for (const MenuOptionEntry& o : options_)
    if (same(o.key)) return true;
  return false;
}

}  // namespace host
