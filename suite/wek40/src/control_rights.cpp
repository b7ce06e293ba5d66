// The control rights as the security definition reads and saves them, over the
// rights table in force. A save builds a new table and puts it in force whole, so
// a question asked meanwhile sees the old answers or the new ones, never a mix.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "rights_table.hpp"
#include "rt/text.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

// What LEERSCC answers with no rights loaded, and for a control not listed.
constexpr std::string_view hiddenControl = "1 ";
constexpr std::string_view unrestrictedControl = "0 ";

std::shared_ptr<const RightsTable> loadedRights() {
  auto rights = rightsInForce();
  if (!rights) throw RightsStoreError("no rights store is loaded");
  return rights;
}

// Refuses, before anything is written, what the table could not answer back.
void checkSave(std::string_view procedure, std::string_view group,
               const std::vector<ControlRight>& rights) {
  if (rt::clip(procedure).empty()) throw RightsStoreError("no procedure named");
  if (rt::clip(group).empty()) throw RightsStoreError("no group named");
  for (const ControlRight& right : rights) {
    if (rt::clip(right.control).empty()) throw RightsStoreError("a control without a name");
    if (right.answer.empty() || right.answer.size() > 2)
      throw RightsStoreError("the answer for " + right.control +
                             " must be one or two characters");
  }
}

}  // namespace

std::vector<std::string> controlGroups() {
  const auto rights = loadedRights();
  std::set<std::string> groups = rights->groups;
  for (const auto& [key, answer] : rights->controls) groups.insert(std::get<2>(key));
  return {groups.begin(), groups.end()};
}

std::string controlAnswer(std::string_view procedure, std::string_view control,
                          std::string_view group) {
  const auto rights = rightsInForce();
  if (!rights) return std::string(hiddenControl);
  const auto found = rights->controls.find({folded(procedure), folded(control), folded(group)});
  return std::string(found == rights->controls.end() ? unrestrictedControl : found->second);
}

void saveControlRights(std::string_view procedure, std::string_view group,
                       const std::vector<ControlRight>& rights) {
  checkSave(procedure, group, rights);
  // A load or another save between reading the table and replacing it would be
  // lost: start again from the table then in force.
  for (;;) {
    const auto seen = loadedRights();
    auto next = std::make_shared<RightsTable>(*seen);
    for (const ControlRight& right : rights)
      next->controls[{folded(procedure), folded(right.control), folded(group)}] = right.answer;
    next->groups.insert(folded(group));
    if (replaceRights(seen, std::move(next))) return;
  }
}

}  // namespace wek40
