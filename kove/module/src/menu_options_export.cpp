// The menu's options, read by the host through the module (suite/menu_options.hpp).
#include "kove/module.hpp"
#include "kove/rights.hpp"
#include "kove/tree_building.hpp"

extern "C" {

void KoveMenuOptions(contract::MenuOptionVisit visit, void* context) {
  kove::ForEachMenuOption([&](const contract::MenuOption& option) { visit(option, context); });
}

void KoveMenuKeys(contract::MenuKeys& keys) {
  keys = {kove::rights::menuProcedure, kove::rights::securityDefinitionKey};
}

}  // extern "C"
