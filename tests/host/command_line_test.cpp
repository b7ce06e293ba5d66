// The host's command line: which mode each argument list selects, and the exact
// refusal of each one that cannot be taken.
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the argument array a program's main receives: the program's name first, then the words,
// then a null pointer. The words are taken by value because argv needs writable characters that
// last for the whole call.
host::Options parse(std::vector<std::string> words) {
  words.insert(words.begin(), "kove-host");
  std::vector<char*> argv;
  // The pointers are taken only after the name has been inserted: the insertion moves the strings,
  // and pointers taken earlier would no longer be valid.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The count leaves out the closing null pointer, as argc does: for {"--version"} it is 2, while
  // argv has 3 elements.
  return host::parseCommandLine(static_cast<int>(words.size()), argv.data());
}

// One command line that is accepted and the options it must give. modeFile is the value given with
// the mode's option, whatever that is: a file, "-", or a user such as "ana"; it stays empty for a
// mode that takes none.
struct Taken {
  const char* name;
  std::vector<std::string> words;
  host::Mode mode;
  std::string modeFile;
  std::string config;  // "" : not given
  std::string store;
  bool expanded;
};
void PrintTo(const Taken& c, std::ostream* os) { *os << c.name; }

class TakenLine : public testing::TestWithParam<Taken> {};

TEST_P(TakenLine, SelectsItsModeAndValues) {
  const Taken& c = GetParam();
  const host::Options o = parse(c.words);
  EXPECT_EQ(o.mode, c.mode);
  EXPECT_EQ(o.modeFile, c.modeFile);
  // A config that was not given is compared as "", so a row of the table can leave it empty
  // instead of holding an optional.
  EXPECT_EQ(o.config.value_or(""), c.config);
  EXPECT_EQ(o.store, c.store);
  EXPECT_EQ(o.expanded, c.expanded);
}

using M = host::Mode;
// With no words at all the mode is Window. A value may follow '=' or be the next word, and the
// options may come before or after the mode. "--" ends the options and adds nothing itself.
// --store without a mode is refused in the table further down, yet with --help it is taken, and
// its value is still kept in the options.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakenLine,
    testing::Values(Taken{"Nothing", {}, M::Window, "", "", "", false},
                    Taken{"ValueAfterEquals", {"--script=a.kvs", "--config=c.ini"}, M::Script, "a.kvs", "c.ini", "", false},
                    Taken{"ValueAsNextWord", {"--config", "c.ini", "--script", "a.kvs"}, M::Script, "a.kvs", "c.ini", "", false},
                    // A value may begin with a dash: it is the option's, not another option.
                    Taken{"ValueStartingWithADash", {"--dump-rights", "-", "--store", "--s.db"}, M::DumpRights, "-", "",
                          "--s.db", false},
                    Taken{"ScreenshotExpanded", {"--expanded", "--screenshot", "m.png"}, M::Screenshot, "m.png", "", "", true},
                    Taken{"LoadIntoStore", {"--load-rights", "r.ini", "--store", "s.db"}, M::LoadRights, "r.ini", "", "s.db",
                          false},
                    Taken{"SetPassword", {"--set-password", "ana", "--store", "s.db"}, M::SetPassword, "ana", "",
                          "s.db", false},
                    Taken{"History", {"--rights-history", "--config", "c.ini"}, M::RightsHistory, "", "c.ini", "",
                          false},
                    Taken{"ExplainRights", {"--explain-rights", "ana", "--group", "OPE", "--store", "s.db"},
                          M::ExplainRights, "ana", "", "s.db", false},
                    Taken{"EndOfOptions", {"--script", "a.kvs", "--"}, M::Script, "a.kvs", "", "", false},
                    Taken{"HelpWinsOverTheRest", {"--store", "s.db", "--help"}, M::Help, "", "", "s.db", false},
                    Taken{"Version", {"--version"}, M::Version, "", "", "", false}),
    [](const testing::TestParamInfo<Taken>& info) { return std::string(info.param.name); });

// One command line that is refused, with the whole text of the error: the comparison is exact, so
// rewording a message in the parser means changing it here too.
struct Refused {
  const char* name;
  std::vector<std::string> words;
  std::string message;
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedLine : public testing::TestWithParam<Refused> {};

// FAIL is reached only when parse returns, that is, when the line was accepted. Only UsageError is
// caught: an exception of another type leaves the test body and GoogleTest reports it as a
// failure.
TEST_P(RefusedLine, SaysWhy) {
  try {
    parse(GetParam().words);
    FAIL() << "taken";
  } catch (const host::UsageError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// A missing value and an empty one have different messages, as do two different modes and the same
// mode twice. 2026-02-30 has the right shape but is no day of the calendar, while 26-12-29 fails
// by its shape; both get the same text. A grant takes four bytes or none, so three are refused.
// "-1" is read as an option, like "-x", but its message adds the range of a byte. After "--" even
// "--script" is a plain argument, which window mode does not take.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLine,
    testing::Values(Refused{"Unknown", {"--bogus"}, "unrecognized option '--bogus'"},
                    Refused{"UnknownWithValue", {"--bogus=1"}, "unrecognized option '--bogus'"},
                    Refused{"ShortOption", {"-x"}, "invalid option '-x'"},
                    Refused{"MissingValue", {"--config"}, "option '--config' requires a value"},
                    Refused{"EmptyValue", {"--script", ""}, "--script needs a FILE, not an empty word"},
                    Refused{"TwoModes", {"--script", "a", "--screenshot", "b"},
                            "--script and --screenshot cannot be given together"},
                    Refused{"ModeTwice", {"--script", "a", "--script", "b"}, "--script is given twice"},
                    Refused{"OptionTwice", {"--config", "a", "--config", "b"}, "--config is given twice"},
                    Refused{"RecordWithScript", {"--record", "r", "--script", "a"}, "--record cannot be given with --script"},
                    Refused{"StoreInWindowMode", {"--store", "s.db"}, "--store cannot be given with window mode"},
                    Refused{"ExpandedWithoutScreenshot", {"--expanded", "--script", "a"},
                            "--expanded cannot be given with --script"},
                    Refused{"StoreAndConfig", {"--dump-rights", "-", "--store", "s", "--config", "c"},
                            "--store and --config cannot be given together"},
                    Refused{"UserOutsideHistory", {"--dump-rights", "-", "--user", "ana"},
                            "--user cannot be given with --dump-rights"},
                    Refused{"SinceNotADay", {"--rights-history", "--since", "2026-02-30"},
                            "--since needs a day as YYYY-MM-DD, not '2026-02-30'"},
                    Refused{"SinceNotShaped", {"--rights-history", "--since", "26-12-29"},
                            "--since needs a day as YYYY-MM-DD, not '26-12-29'"},
                    Refused{"PasswordAsAnArgument", {"--set-password", "ana", "clave"},
                            "unexpected argument 'clave'"},
                    Refused{"DryRunWithDump", {"--dump-rights", "-", "--dry-run"},
                            "--dry-run cannot be given with --dump-rights"},
                    Refused{"ReportOfWhat", {"--rights-report", "keys"}, "--rights-report is users or groups, not 'keys'"},
                    Refused{"ReportFormat", {"--rights-report", "users", "--format", "xlsx"},
                            "--format is text or csv, not 'xlsx'"},
                    Refused{"GroupWithoutExplain", {"--dump-rights", "-", "--group", "ADM"},
                            "--group cannot be given with --dump-rights"},
                    Refused{"FormatWithoutReport", {"--dump-rights", "-", "--format", "csv"},
                            "--format cannot be given with --dump-rights"},
                    Refused{"GrantWithThreeBytes", {"--grant", "ana", "ZAPLO", "1", "1", "1"},
                            "--grant takes USER KEY and four bytes or none (A_ADI A_MOD A_BOR A_VERONLY)"},
                    Refused{"GrantWithoutKey", {"--grant", "ana"},
                            "--grant takes USER KEY and four bytes or none (A_ADI A_MOD A_BOR A_VERONLY)"},
                    Refused{"RevokeWithBytes", {"--revoke", "ana", "ZAPLO", "1", "1", "1", "1"},
                            "--revoke takes USER KEY"},
                    Refused{"NegativeByte", {"--grant", "ana", "ZAPLO", "1", "-1", "1", "1"},
                            "invalid option '-1' (a rights byte is 0 to 255)"},
                    Refused{"AnyKeyWithLoad", {"--load-rights", "r.ini", "--any-key"},
                            "--any-key cannot be given with --load-rights"},
                    Refused{"Positional", {"menu"}, "unexpected argument 'menu'"},
                    Refused{"PositionalAfterEnd", {"--", "--script"}, "unexpected argument '--script'"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// 2024 is a leap year, so February 29 is a real day and is taken, unlike the 2026-02-30 refused
// above. The two options also use the two ways of giving a value, as the next word and after '='.
TEST(CommandLineHistory, TakesTheUserAndTheDay) {
  const host::Options o = parse({"--rights-history", "--user", "ana", "--since=2024-02-29"});
  EXPECT_EQ(o.mode, host::Mode::RightsHistory);
  EXPECT_EQ(o.user, "ana");
  EXPECT_EQ(o.since, "2024-02-29");
}

// The key and its bytes may stand anywhere among the options, in their order.
TEST(CommandLineGrant, TakesTheUserTheKeyAndItsBytes) {
  // "ana" is the value of --grant and goes to modeFile; the words that belong to no option are
  // gathered in their order. "s.db" is left out as the value of --store, but the "1" after
  // --any-key is kept, because that option takes no value. What remains is the key and four bytes:
  // ZAPLO 1 0 1 0.
  const host::Options o = parse({"--grant", "ana", "ZAPLO", "--store", "s.db", "1", "0", "--any-key", "1", "0"});
  EXPECT_EQ(o.mode, host::Mode::Grant);
  EXPECT_EQ(o.modeFile, "ana");
  EXPECT_EQ(o.keyWords, (std::vector<std::string>{"ZAPLO", "1", "0", "1", "0"}));
  EXPECT_TRUE(o.anyKey);
  // A key that begins with a dash has to come after "--"; before it, the word would be read as an
  // option.
  const host::Options revoke = parse({"--revoke=ana", "--config", "c.ini", "--", "-ZAPLO"});
  EXPECT_EQ(revoke.mode, host::Mode::Revoke);
  EXPECT_EQ(revoke.keyWords, (std::vector<std::string>{"-ZAPLO"}));
  EXPECT_FALSE(revoke.anyKey);
}

// Each text is looked for anywhere in the help, so its order and layout are free to change. The
// list is kept by hand: an option is checked only once its text is added here. EXPECT goes on
// after a failure, so one run names each text that is absent.
TEST(CommandLineHelp, NamesEveryModeAndOption) {
  std::ostringstream help;
  host::printHelp(help);
  for (const char* word : {"usage: kove-host", "--script FILE", "--screenshot FILE", "--load-rights FILE",
                           "--dump-rights FILE", "--set-password USER", "--rights-history", "--user USER",
                           "--since YYYY-MM-DD", "--config FILE", "--store FILE", "--record FILE", "--trace",
                           "--expanded", "--grant USER", "--revoke USER", "--any-key", "--help", "--version"})
    EXPECT_NE(help.str().find(word), std::string::npos) << word;
}

}  // namespace
