// A store's rights as the reports list them.
#include <map>
#include <tuple>

#include "control_choice.hpp"
#include "rights_store.hpp"

namespace wek40 {
namespace {

// lines: where a text rights file gives each row; none for a store.
StoreRights rowsOf(const RightsTable& table, const RightsLines& lines = {}) {
  // Gives 0 for a row that has no line; with the default empty lines that is what a store's rows
  // get.
  const auto lineOf = [](const auto& byRow, const auto& row) {
    const auto found = byRow.find(row);
    return found == byRow.end() ? 0 : found->second;
  };
  StoreRights rights;
  for (const auto& [user, keys] : table.users)
    for (const auto& [key, r] : keys)
      rights.keys.push_back(
          {user, key, r.add, r.change, r.remove, r.viewOnly, lineOf(lines.keys, std::pair(user, key))});
  // The table keys answers by procedure, control and group. Keying them again with the group first
  // makes the map's order bring each group's rows together: (P1, C1, B) and (P2, C1, A) come out
  // as A, P2, C1 and then B, P1, C1.
  std::map<std::tuple<std::string, std::string, std::string>, std::pair<std::string, int>> byGroup;
  for (const auto& [where, answer] : table.controls) {
    const auto& [procedure, control, group] = where;
    // The line is looked up by the table's own key, before the parts change places.
    byGroup[{group, procedure, control}] = {answer, lineOf(lines.controls, where)};
  }
  for (const auto& [where, answer] : byGroup) {
    const auto& [group, procedure, control] = where;
    rights.controls.push_back(
        {group, procedure, control, answer.first, std::string(choiceText(choiceOf(answer.first))), answer.second});
  }
  rights.groups.assign(table.groups.begin(), table.groups.end());
  for (const auto& [procedure, answer] : table.optionSwitches)
    rights.switches.push_back({procedure, answer, lineOf(lines.optionSwitches, procedure)});
  return rights;
}

}  // namespace

StoreRights storeRights(const StoreName& store) { return rowsOf(openStore(store, false)->table()); }

StoreRights rightsFileRights(const std::string& textFile) {
  RightsLines lines;
  // Filled in the same reading as the table, so rows and line numbers belong to one state of the
  // file.
  const RightsTable table = readRightsFile(textFile, &lines);
  return rowsOf(table, lines);
}

}  // namespace wek40
