#pragma once
// The rights as a rights file gives them, keyed by texts folded for comparison.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "rt/export.hpp"
#include "rt/types.hpp"
#include "wek40/rights_store.hpp"

namespace wek40 {

// The form in which every name and key is compared: trailing blanks removed and
// upper case, so letter case never matters and leading blanks do.
std::string folded(std::string_view text);

// A user's rights bytes for one key.
struct KeyRights {
  BYTE add = 0;       // A_ADI
  BYTE change = 0;    // A_MOD
  BYTE remove = 0;    // A_BOR
  BYTE viewOnly = 0;  // A_VERONLY
};

struct RightsTable {
  // user -> key -> rights bytes; a key present is a key granted.
  std::map<std::string, std::map<std::string, KeyRights>> users;
  // procedure -> answer of LEERSPR.
  std::map<std::string, std::string> optionSwitches;
  // (procedure, control, group) -> answer of LEERSCC.
  std::map<std::tuple<std::string, std::string, std::string>, std::string> controls;
  // Every group the security definition offers: declared by a [group NAME]
  // section or named by a control line.
  std::set<std::string> groups;
};

// Where a rights file gives each row of its table: the line that decides it (a
// key's last rights line, else its first allow line).
struct RightsLines {
  std::map<std::pair<std::string, std::string>, int> keys;  // (user, key)
  std::map<std::string, int> optionSwitches;
  std::map<std::tuple<std::string, std::string, std::string>, int> controls;
};

// A key of a user, folded and in Windows-1252, with the bytes when given.
struct CheckedGrant {
  std::string user, key;
  std::optional<KeyRights> bytes;
};
// The words of a grant checked as a rights file checks a user's name, a key and
// its bytes; RightsError saying what is wrong.
KOVE_API CheckedGrant checkedGrant(const KeyGrant& grant);

// Reads a rights file, and where each row comes from when lines is given;
// throws RightsFileError naming the file and line.
KOVE_API RightsTable readRightsFile(const std::string& path, RightsLines* lines = nullptr);

}  // namespace wek40
