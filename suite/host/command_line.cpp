/*
 * Turns argv into one Options value, or throws UsageError, and prints the help, usage and version
 * texts. The rules table drives both the parser and the option list of the help: parseCommandLine
 * builds getopt_long's table from it, maps a returned code back to its Rule and lets the rule's
 * set function fill in Options. Rules that select a mode are kept apart from the others in Given,
 * so that combinations can be judged once the whole line is read. The scan uses getopt's global
 * state (optind, opterr, optarg, optopt), so two parses must not run at the same time.
 */
#include "command_line.hpp"

#include <getopt.h>

#include <array>
#include <chrono>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "script_actions.hpp"

namespace host {
namespace {

// A set of modes, one bit each.
class Modes {
 public:
  // Not explicit, so the braces in a Rule convert straight to a set: {Mode::Grant, Mode::Revoke}
  // sets two bits, and {} gives the empty set, for which has() is false whatever the mode.
  constexpr Modes(std::initializer_list<Mode> modes) {
    for (Mode m : modes) bits_ |= bit(m);
  }
  constexpr bool has(Mode m) const { return (bits_ & bit(m)) != 0; }

 private:
  // The enumerator's value is the bit number: Script is 1, so its bit is 2. The highest, Version,
  // is 14; a value of 32 or more would shift past a 32-bit unsigned.
  static constexpr unsigned bit(Mode m) { return 1u << static_cast<unsigned>(m); }
  unsigned bits_ = 0;
};

constexpr Modes rightsCommands{Mode::LoadRights, Mode::DumpRights, Mode::SetPassword, Mode::RightsHistory,
                               Mode::BackupStore, Mode::RightsReport, Mode::ExplainRights, Mode::Grant,
                               Mode::Revoke};

// A day as --since takes it: YYYY-MM-DD, a date of the calendar.
void setSince(Options& o, const char* value) {
  const std::string day = value;
  // The shape is settled first, and the loop stops at the first wrong character. number() below
  // then runs on ten characters with digits in the right places, so std::stoi cannot throw.
  bool shaped = day.size() == 10;
  for (std::size_t i = 0; shaped && i < day.size(); ++i)
    shaped = (i == 4 || i == 7) ? day[i] == '-' : (day[i] >= '0' && day[i] <= '9');
  const auto number = [&day](std::size_t at, std::size_t n) { return std::stoi(day.substr(at, n)); };
  // The || keeps an ill-shaped word from being converted. ok() then refuses days that the calendar
  // lacks: 2023-02-29 has the right shape but is no date, while 2024-02-29 passes.
  if (!shaped || !std::chrono::year_month_day{std::chrono::year(number(0, 4)),
                                              std::chrono::month(static_cast<unsigned>(number(5, 2))),
                                              std::chrono::day(static_cast<unsigned>(number(8, 2)))}
                      .ok())
    throw UsageError("--since needs a day as YYYY-MM-DD, not '" + day + "'");
  o.since = day;
}

void setFormat(Options& o, const char* value) {
  o.format = value;
  if (o.format != "text" && o.format != "csv") throw UsageError("--format is text or csv, not '" + o.format + "'");
}

// One option: its name, what it sets, and the modes it may come with. An option
// with a mode of its own selects that mode and takes the mode's FILE.
struct Rule {
  const char* name;
  const char* value;  // nullptr: no value
  std::optional<Mode> selects;
  Modes allowedIn;
  // Null where selects is set, as the parser stores the mode and its value itself. A row that
  // selects no mode must have a function here, since it is called without a test.
  void (*set)(Options&, const char*);
  const char* help;
};

// A row's position gives its getopt code and its place in the help, so rows can be moved without
// touching the parser. The parser keeps pointers to rows, which works because the array lives as
// long as the program.
const std::array rules{
    Rule{"script", "FILE", Mode::Script, {}, nullptr, "replay a script without a display and print the journal"},
    Rule{"screenshot", "FILE", Mode::Screenshot, {}, nullptr, "write a PNG of a menu drawn offscreen"},
    Rule{"load-rights", "FILE", Mode::LoadRights, {}, nullptr,
         "replace a store's rights with those of a text rights file"},
    Rule{"dump-rights", "FILE", Mode::DumpRights, {}, nullptr, "write a store's rights as a text rights file (- : stdout)"},
    Rule{"set-password", "USER", Mode::SetPassword, {}, nullptr,
         "set a user's password in a store file (read from the terminal, or one line of stdin)"},
    Rule{"rights-history", nullptr, Mode::RightsHistory, {}, nullptr,
         "print the audit of a store's changes, one tab-separated line a record"},
    Rule{"backup-store", "FILE", Mode::BackupStore, {}, nullptr,
         "copy a store file, while hosts use it, to a new file"},
    Rule{"rights-report", "users|groups", Mode::RightsReport, {}, nullptr,
         "print the rights by user (keys and bytes) or by group (controls' answers)"},
    Rule{"format", "text|csv", std::nullopt, {Mode::RightsReport}, setFormat,
         "the report as text for a terminal (default) or as CSV"},
    Rule{"explain-rights", "USER", Mode::ExplainRights, {}, nullptr,
         "print every option of the menu with whether the user sees it and why, then the controls"},
    Rule{"group", "GROUP", std::nullopt, {Mode::ExplainRights}, [](Options& o, const char* v) { o.group = v; },
         "the user group whose control rights are explained (else the configuration's)"},
    Rule{"grant", "USER", Mode::Grant, {}, nullptr,
         "KEY [A_ADI A_MOD A_BOR A_VERONLY]: grant a key to a user (a security administrator)"},
    Rule{"revoke", "USER", Mode::Revoke, {}, nullptr, "KEY: take a key from a user (a security administrator)"},
    Rule{"any-key", nullptr, std::nullopt, {Mode::Grant, Mode::Revoke},
         [](Options& o, const char*) { o.anyKey = true; }, "take a key that no option of the menu names"},
    Rule{"init-server", nullptr, Mode::InitServer, {}, nullptr,
         "create or migrate the rights store on the server (its owner, once)"},
    Rule{"config", "FILE", std::nullopt,
         {Mode::Window, Mode::Script, Mode::Screenshot, Mode::LoadRights, Mode::DumpRights, Mode::SetPassword,
          Mode::RightsHistory, Mode::InitServer, Mode::BackupStore, Mode::RightsReport, Mode::ExplainRights,
          Mode::Grant, Mode::Revoke},
         [](Options& o, const char* v) { o.config = v; }, "the configuration file"},
    Rule{"store", "FILE", std::nullopt, rightsCommands, [](Options& o, const char* v) { o.store = v; },
         "a rights store file, instead of the configuration's store"},
    Rule{"user", "USER", std::nullopt, {Mode::RightsHistory}, [](Options& o, const char* v) { o.user = v; },
         "only the records made by or about this user"},
    Rule{"since", "YYYY-MM-DD", std::nullopt, {Mode::RightsHistory}, setSince,
         "only the records of this day (UTC) and after"},
    Rule{"dry-run", nullptr, std::nullopt, {Mode::LoadRights}, [](Options& o, const char*) { o.dryRun = true; },
         "print what the load would change and change nothing"},
    Rule{"record", "FILE", std::nullopt, {Mode::Window}, [](Options& o, const char* v) { o.record = v; },
         "write what the user does as a script"},
    Rule{"trace", nullptr, std::nullopt, {Mode::Window, Mode::Screenshot},
         [](Options& o, const char*) { o.trace = true; }, "print the journal on stdout"},
    Rule{"expanded", nullptr, std::nullopt, {Mode::Screenshot}, [](Options& o, const char*) { o.expanded = true; },
         "press \"Expandir Todo\" before the screenshot"},
    Rule{"help", nullptr, Mode::Help, {}, nullptr, "print this help and end"},
    Rule{"version", nullptr, Mode::Version, {}, nullptr, "print the version and end"},
};

// Written by hand rather than built from rules: an option added to the table shows in the help's
// list, but reaches these lines only if it is put here too.
const char* const synopsis =
    "usage: kove-host [--config FILE] [--trace] [--record FILE]\n"
    "       kove-host --script FILE [--config FILE]\n"
    "       kove-host --screenshot FILE [--expanded] [--trace] [--config FILE]\n"
    "       kove-host --load-rights FILE [--dry-run] [--store FILE | --config FILE]\n"
    "       kove-host --dump-rights FILE [--store FILE | --config FILE]\n"
    "       kove-host --set-password USER [--store FILE | --config FILE]\n"
    "       kove-host --rights-history [--user USER] [--since YYYY-MM-DD] [--store FILE | --config FILE]\n"
    "       kove-host --backup-store FILE [--store FILE | --config FILE]\n"
    "       kove-host --rights-report users|groups [--format text|csv] [--store FILE | --config FILE]\n"
    "       kove-host --explain-rights USER [--group GROUP] [--store FILE | --config FILE]\n"
    "       kove-host --grant USER KEY [A_ADI A_MOD A_BOR A_VERONLY] [--any-key] [--store FILE | --config FILE]\n"
    "       kove-host --revoke USER KEY [--any-key] [--store FILE | --config FILE]\n"
    "       kove-host --init-server [--config FILE]\n"
    "       kove-host --help | --version\n";

std::string dashed(const Rule& r) { return std::string("--") + r.name; }

std::vector<option> longOptions() {
  std::vector<option> all;
  // Codes start at 256, above the range of a character, so that no row can be mistaken for the ':'
  // or '?' that getopt_long returns on errors. format, the row with index 8, gets 264. The null
  // flag makes getopt_long return the code instead of storing it.
  for (std::size_t i = 0; i < rules.size(); ++i)
    all.push_back({rules[i].name, rules[i].value ? required_argument : no_argument, nullptr, static_cast<int>(256 + i)});
  all.push_back({nullptr, 0, nullptr, 0});
  return all;
}

// The mode asked for and the rules given, in order.
struct Given {
  const Rule* modeRule = nullptr;
  std::vector<const Rule*> others;
};

// Runs after the scan because the mode may come last: --dry-run --load-rights FILE is as good as
// the other order. With no mode option the mode is Window, so --dry-run alone is refused as not
// going with window mode.
void checkTogether(const Given& given, Mode mode) {
  for (const Rule* r : given.others) {
    if (!r->allowedIn.has(mode)) {
      throw UsageError(dashed(*r) + " cannot be given with " +
                       (given.modeRule ? dashed(*given.modeRule) : std::string("window mode")));
    }
  }
}

}  // namespace

Options parseCommandLine(int argc, char** argv) {
  const std::vector<option> longs = longOptions();
  Options options;
  Given given;
  // optind 0 starts a new scan; ":" lets a missing value be told from an unknown option.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int previous = optind ? optind : 1;
    const int found = getopt_long(argc, argv, ":", longs.data(), nullptr);
    if (found == -1) break;
    // A value can be lacking only after the last word, which optind has already passed, so
    // argv[optind - 1] is the option itself.
    if (found == ':') throw UsageError("option '" + std::string(argv[optind - 1]) + "' requires a value");
    if (found == '?') {
      const std::string arg = optind > previous ? argv[optind - 1] : argv[previous];
      // A negative number is no byte, and no option either.
      const bool digit = optopt >= '0' && optopt <= '9';
      throw UsageError((optopt ? "invalid option '-" + std::string(1, static_cast<char>(optopt))
                               : "unrecognized option '" + arg.substr(0, arg.find('='))) +
                       "'" + (digit ? " (a rights byte is 0 to 255)" : ""));
    }
    // Undoes the numbering of longOptions: 264 gives rules[8]. getopt_long also takes an
    // unambiguous abbreviation, and the messages below then show the full name.
    const Rule& rule = rules.at(static_cast<std::size_t>(found - 256));
    const char* value = rule.value ? optarg : nullptr;
    // --store= would otherwise leave an empty string, which for Options::store means that the
    // option was not given.
    if (value && *value == '\0') throw UsageError(dashed(rule) + " needs a " + rule.value + ", not an empty word");
    if (rule.selects) {
      if (given.modeRule == &rule) throw UsageError(dashed(rule) + " is given twice");
      if (given.modeRule) throw UsageError(dashed(*given.modeRule) + " and " + dashed(rule) + " cannot be given together");
      given.modeRule = &rule;
      options.mode = *rule.selects;
      if (value) options.modeFile = value;
      continue;
    }
    for (const Rule* r : given.others)
      if (r == &rule) throw UsageError(dashed(rule) + " is given twice");
    given.others.push_back(&rule);
    rule.set(options, value);
  }
  // The words after the options (getopt_long moves them to the end) are the key
  // and the bytes of a grant or the key of a revoke, and nothing else's.
  const bool takesKey = options.mode == Mode::Grant || options.mode == Mode::Revoke;
  // For --grant USER KEY 1 1 0 0, USER is already in modeFile and the five words from KEY on go
  // here as text. Their number is checked below; whether they are valid bytes is not checked in
  // this function.
  if (takesKey) options.keyWords.assign(argv + optind, argv + argc);
  if (optind < argc && !takesKey) throw UsageError("unexpected argument '" + std::string(argv[optind]) + "'");
  // Help and version end at once, whatever else was given.
  if (options.mode == Mode::Help || options.mode == Mode::Version) return options;
  checkTogether(given, options.mode);
  if (options.mode == Mode::Grant && options.keyWords.size() != 1 && options.keyWords.size() != 5)
    throw UsageError("--grant takes USER KEY and four bytes or none (A_ADI A_MOD A_BOR A_VERONLY)");
  if (options.mode == Mode::Revoke && options.keyWords.size() != 1) throw UsageError("--revoke takes USER KEY");
  // Checked here because a mode option has no set function that could check its value, as
  // setFormat does for --format.
  if (options.mode == Mode::RightsReport && options.modeFile != "users" && options.modeFile != "groups")
    throw UsageError("--rights-report is users or groups, not '" + options.modeFile + "'");
  // config is an optional, so its presence is tested; store has no such state, and empty stands
  // for not given.
  if (options.config && !options.store.empty()) throw UsageError("--store and --config cannot be given together");
  return options;
}

void printUsage(std::ostream& out) { out << synopsis; }

void printHelp(std::ostream& out) {
  out << synopsis
      << "\nThe host of the \"Hojas de Vida\" menu: without a mode option it opens its frame\n"
         "window on the screen, from which menus are opened (Menús > Abrir menú, Ctrl+O).\n\n";
  for (const Rule& r : rules) {
    std::string left = "  " + dashed(r) + (r.value ? std::string(" ") + r.value : "");
    // Pads to 24 columns, but leaves at least two spaces after a long option: --script FILE takes
    // 15 and is padded to 24, while --rights-report users|groups takes 30 and gets 32, so its text
    // starts further right.
    left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
    out << left << r.help << '\n';
  }
  out << "\nA script (--script, --record) holds one action a line:\n";
  printScriptActions(out);
  out << "\nWithout --config: the file KOVE_CONFIG names, else $XDG_CONFIG_HOME/kove/kove.ini\n"
         "(~/.config/kove/kove.ini), else " KOVE_SYSCONFDIR "/kove/kove.ini.\n"
         "The password comes from KOVE_PASSWORD, else it is asked for.\n"
         "Exit codes: 0 done, 1 failed, 2 bad command line or input, 3 sign-on refused,\n"
         "128+N ended by signal N.\n";
}

void printVersion(std::ostream& out) { out << "kove-host (Kove) " << KOVE_VERSION << '\n'; }

}  // namespace host
