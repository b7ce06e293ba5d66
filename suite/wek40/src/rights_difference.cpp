/*
 * Compares two rights tables row by row and returns one change record for each row that differs.
 * Each part of a table is taken as an ordered map from a key to a value; one shared template walks
 * the keys of both sides and hands each difference to a callback, which fills the columns its kind
 * of row uses. One vector collects the passes in turn, so the order of the calls is the order of
 * the result.
 */
#include "rights_difference.hpp"

#include <map>
#include <set>
#include <utility>

namespace wek40 {
namespace {

// For each key of either map whose value differs, change(key, before, after),
// with "" for a value that is absent.
template <class Map, class Text, class Change>
void forEachDifference(const Map& before, const Map& after, Text&& text, Change&& change) {
  // The set joins the keys of both sides without repeats and in order, so a row that only one side
  // holds is still visited, and visited once.
  std::set<typename Map::key_type> keys;
  for (const auto& [k, v] : before) keys.insert(k);
  for (const auto& [k, v] : after) keys.insert(k);
  for (const auto& k : keys) {
    const auto was = before.find(k);
    const auto is = after.find(k);
    const std::string b = was == before.end() ? "" : text(was->second);
    const std::string a = is == after.end() ? "" : text(is->second);
    // An absent value and an empty text compare equal here. A granted key never has an empty text:
    // a new plain key goes from "" to "0 0 0 0" and is reported.
    if (b != a) change(k, b, a);
  }
}

// The four bytes of each (user, key), flattened for comparing.
std::map<std::pair<std::string, std::string>, KeyRights> keyRightsOf(const RightsTable& table) {
  // A user without keys leaves no row in the flat map, so gaining or losing such a user makes no
  // difference.
  std::map<std::pair<std::string, std::string>, KeyRights> flat;
  for (const auto& [user, keys] : table.users)
    for (const auto& [key, r] : keys) flat[{user, key}] = r;
  return flat;
}

std::map<std::string, std::string> groupsOf(const RightsTable& table) {
  std::map<std::string, std::string> declared;
  // A group has no value of its own; a fixed text makes its mere presence comparable.
  for (const auto& group : table.groups) declared[group] = "offered";
  return declared;
}

}  // namespace

std::string bytesText(const KeyRights& r) {
  return std::to_string(r.add) + " " + std::to_string(r.change) + " " + std::to_string(r.remove) +
         " " + std::to_string(r.viewOnly);
}

std::vector<RightsChange> rightsDifference(const RightsTable& was, const RightsTable& now) {
  std::vector<RightsChange> changes;
  const auto same = [](const std::string& text) { return text; };
  forEachDifference(keyRightsOf(was), keyRightsOf(now), bytesText, [&](const auto& k, auto b, auto a) {
    changes.push_back({RightsChange::Kind::KeyRights, "", "", "", k.first, k.second, b, a});
  });
  forEachDifference(was.optionSwitches, now.optionSwitches, same, [&](const auto& k, auto b, auto a) {
    changes.push_back({RightsChange::Kind::Options, k, "", "", "", "", b, a});
  });
  forEachDifference(was.controls, now.controls, same, [&](const auto& k, auto b, auto a) {
    const auto& [procedure, control, group] = k;
    changes.push_back({RightsChange::Kind::Control, procedure, control, group, "", "", b, a});
  });
  forEachDifference(groupsOf(was), groupsOf(now), same, [&](const auto& k, auto b, auto a) {
    changes.push_back({RightsChange::Kind::Group, "", "", k, "", "", b, a});
  });
  return changes;
}

}  // namespace wek40
