// The menu's options and its decisions for a user, read by the host through the
// module (suite/menu_options.hpp).
#include "kove/menu_explanation.hpp"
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

void KoveExplainMenu(std::uint8_t request, const contract::MenuExplanationSink& sink) {
  kove::ExplainMenu(request, sink);
}

}  // extern "C"
