#pragma once
// What replacing one rights table by another changes, row by row: what the
// audit of a load records and what a load reports.
#include <string>
#include <vector>

#include "rights_table.hpp"
#include "wek40/rights_store.hpp"

namespace wek40 {

// The four bytes as the audit and the rights file write them: "1 1 1 0".
std::string bytesText(const KeyRights& rights);

// Every row that differs, keys first, then options, controls and groups, each
// in order of its names.
std::vector<RightsChange> rightsDifference(const RightsTable& was, const RightsTable& now);

}  // namespace wek40
