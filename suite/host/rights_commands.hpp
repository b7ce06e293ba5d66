#pragma once
// The commands that work on a rights store and end: no menu, no module.
#include "command_line.hpp"

namespace host {

// --load-rights and --dump-rights; the exit code. Throws what the configuration,
// the rights file or the store refuse.
int runRightsCommand(const Options& options);

}  // namespace host
