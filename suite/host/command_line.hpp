#pragma once
// The host's command line: which mode runs, on what, with which options.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "input_error.hpp"

namespace host {

enum class Mode {
  Window,      // the frame on the screen (default)
  Script,      // --script FILE
  Screenshot,  // --screenshot FILE
  LoadRights,  // --load-rights FILE
  DumpRights,  // --dump-rights FILE
  SetPassword,    // --set-password USER
  RightsHistory,  // --rights-history
  InitServer,     // --init-server
  BackupStore,    // --backup-store FILE
  RightsReport,   // --rights-report users|groups
  ExplainRights,  // --explain-rights USER
  Grant,          // --grant USER KEY [A_ADI A_MOD A_BOR A_VERONLY]
  Revoke,         // --revoke USER KEY
  Help,        // --help
  Version,     // --version
};

struct Options {
  Mode mode = Mode::Window;
  std::string modeFile;               // the value of the mode's own option (a FILE, or the USER)
  std::optional<std::string> config;  // --config
  std::string store;                  // --store (rights commands)
  std::string user;                   // --user (rights history)
  std::string since;                  // --since YYYY-MM-DD (rights history)
  std::string record;                 // --record (window mode)
  bool trace = false;                 // --trace
  bool expanded = false;              // --expanded (screenshot)
  bool dryRun = false;                // --dry-run (load rights)
  std::string format = "text";        // --format text|csv (rights report)
  std::string group;                  // --group GROUP (explain rights)
  std::vector<std::string> keyWords;  // KEY and its bytes after --grant USER, KEY after --revoke USER
  bool anyKey = false;                // --any-key (grant, revoke)
};

// An argument that the host cannot take: what() says which and why.
class UsageError : public InputError {
 public:
  using InputError::InputError;
};

// GNU style: --opt VALUE or --opt=VALUE, -- ends the options; throws UsageError.
Options parseCommandLine(int argc, char** argv);

// The synopsis of every mode, starting "usage: kove-host".
void printUsage(std::ostream& out);
// --help: the synopsis and what each option does.
void printHelp(std::ostream& out);
void printVersion(std::ostream& out);

}  // namespace host
