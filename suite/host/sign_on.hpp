#pragma once
// The password of the signed-on user: never in a file. Taken from KOVE_PASSWORD, else
// asked for (a dialog in window mode, the terminal without echo in script mode).
#include <optional>
#include <string>

namespace host {

// Takes KOVE_PASSWORD and removes it from the process: its bytes are overwritten
// where the kernel shows the environment (/proc/<pid>/environ) and the variable
// is unset, so no program started later inherits it. Call it before any thread.
std::optional<std::string> takePasswordFromEnvironment();
// Asked on the controlling terminal (/dev/tty), whatever standard input and error
// are. nullopt when there is no terminal, at its end, or when a signal
// became readable on signalFd (left pending for the caller). The terminal's echo
// is back on whatever way the prompt ends.
std::optional<std::string> askPasswordTerminal(const std::string& user, int signalFd);

}  // namespace host
