#pragma once
// The summary of a load: one line a changed row, as a terminal may show it.
#include <string>
#include <vector>

#include "wek40/rights_store.hpp"

namespace host {

// "key\tUSER\tKEY\tgranted\t1 1 1 0", "control\tPROC\tCONTROL\tGROUP\tchanged\tH -> D",
// "group\tNAME\tadded"...: names in UTF-8, escaped by rt::printable.
std::string changeLine(const wek40::RightsChange& change);
// Every line, then one that counts them ("3 changes", "no change").
std::string changesText(const std::vector<wek40::RightsChange>& changes);

}  // namespace host
