#pragma once
// The commands that work on a rights store and end: no menu, no module.
#include <optional>
#include <string>

#include "command_line.hpp"
#include "signal_watch.hpp"

namespace host {

// --load-rights, --dump-rights, --set-password, --rights-history, --backup-store,
// --rights-report, --grant, --revoke and --init-server; the exit code. password:
// KOVE_PASSWORD's, for the sign-on of --grant and --revoke. Throws what the configuration, the rights file or the store refuse.
// A signal ends them with 128 + N; a load it cuts short leaves the store as it was.
int runRightsCommand(const Options& options, const SignalWatch& signals, std::optional<std::string> password);

}  // namespace host
