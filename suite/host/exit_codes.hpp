#pragma once
// The host's exit codes (README, "Exit codes").
#include "suite/contract.hpp"

namespace host {

inline constexpr int exitDone = 0;
// A script step failed, a screenshot could not be taken, a file could not be
// written, or threads did not end.
inline constexpr int exitFailed = 1;
// The command line, configuration, rights, script, password or module cannot be used.
inline constexpr int exitRefused = contract::exitBadUsage;
// The sign-on was refused: a wrong user or password, or a user locked out.
inline constexpr int exitSignOnRefused = 3;
// Ended by signal N: 128 + N, as a shell reports it.
constexpr int exitBySignal(int signal) { return 128 + signal; }

}  // namespace host
