// A store's rights as the reports list them.
#include <map>
#include <tuple>

#include "control_choice.hpp"
#include "rights_store.hpp"

namespace wek40 {

StoreRights storeRights(const StoreName& store) {
  const RightsTable table = openStore(store, false)->table();
  StoreRights rights;
  for (const auto& [user, keys] : table.users)
    for (const auto& [key, r] : keys) rights.keys.push_back({user, key, r.add, r.change, r.remove, r.viewOnly});
  std::map<std::tuple<std::string, std::string, std::string>, std::string> byGroup;
  for (const auto& [where, answer] : table.controls) {
    const auto& [procedure, control, group] = where;
    byGroup[{group, procedure, control}] = answer;
  }
  for (const auto& [where, answer] : byGroup) {
    const auto& [group, procedure, control] = where;
    rights.controls.push_back({group, procedure, control, answer, std::string(choiceText(choiceOf(answer)))});
  }
  rights.groups.assign(table.groups.begin(), table.groups.end());
  return rights;
}

}  // namespace wek40
