#pragma once
// --explain-rights USER [--group GROUP]: why the menu shows a user what it shows,
// answered by the menu's own code in the module.
#include "command_line.hpp"

namespace host {

// Prints, for the user and group, whether the menu opens, each option in the
// tree's order (shown or not, and why: which key, granted where, the per-option
// switch) and the five controls (their answer, what it asks, what the menu does,
// where the answer comes from); the exit code. Reads the store as its caller may
// (a store file's permissions; a server's grants and row-level security) and
// refuses a user who holds no key there: InputError, RightsError.
int explainRights(const Options& options);

}  // namespace host
