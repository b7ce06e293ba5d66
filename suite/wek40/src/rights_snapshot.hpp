#pragma once
// One user's key rights and one procedure's answers, read from a store in one go:
// what a window that asks many questions is answered from, one state of the store.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "rights_table.hpp"

namespace wek40 {

struct RightsSnapshot {
  std::string user, procedure;  // folded, as the questions below take them
  std::map<std::string, KeyRights> keys;  // the user's, by key
  std::optional<std::string> options;     // the procedure's answer of LEERSPR
  std::map<std::pair<std::string, std::string>, std::string> controls;  // by control, group

  // The store's questions (RightsStore), for this user and this procedure only.
  std::optional<KeyRights> keyRights(const std::string&, const std::string& key) const {
    const auto found = keys.find(key);
    return found == keys.end() ? std::nullopt : std::optional(found->second);
  }
  std::optional<std::string> optionsAnswer(const std::string&) const { return options; }
  std::optional<std::string> controlAnswer(const std::string&, const std::string& control,
                                           const std::string& group) const {
    const auto found = controls.find({control, group});
    return found == controls.end() ? std::nullopt : std::optional(found->second);
  }
};

}  // namespace wek40
