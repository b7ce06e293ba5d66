#pragma once
// docs/performance.md as `make bench` writes it: how to read the table, the
// machine it ran on, the table, and the list of kept tricks (bench/kept.md).
#include <string>

#include "figures.hpp"

namespace bench {

// Prints the table and writes the report to path, whole or not at all; false,
// said on stderr, when it cannot be written.
bool writeReport(const Figures& figures, const std::string& path, const std::string& keptList);

}  // namespace bench
