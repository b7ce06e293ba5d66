// The script reader: every word of a line is checked by its action's entry before
// anything runs, at both sides of each bound, and what the recorder writes reads
// back as the same words.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "script.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::TempFolder;

// One script the reader must refuse. The error starts with the source name and the line counted
// from 1, so a fault on the second line of text reads "s:2: ...".
struct Refused {
  const char* name;
  std::string text;
  std::string error;  // the whole message
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Refused.
// Without it a failing case is printed as the object's raw bytes.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedScript : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedScript, AtItsLineBeforeAnythingRuns) {
  const Refused& c = GetParam();
  try {
    // The "s" stands in for a file name and becomes the prefix of each message. FAIL() records the
    // failure and returns, it does not throw, so the catch below sees only what the parser threw.
    host::parseScriptText(c.text, "s");
    FAIL() << "read without an error";
  } catch (const host::ScriptError& e) {
    // The whole message is compared, so a change to the wording, the quoting or the line number in
    // the reader has to be made in the table below too.
    EXPECT_EQ(std::string(e.what()), c.error);
  }
}

// The "JustOver" numbers are one past the bound. 99999999999 does not fit in 32 bits: cut to its
// low 32 bits it would be 1215752191, a valid row, so the range check must come before any
// narrowing. The bad texts fail for two reasons: \xff\xfe, a lone \xc3 and a lone \xe9 are not
// UTF-8, while \xc4\x81 is valid UTF-8 for a letter that Windows-1252 lacks. The names become test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedScript,
    ::testing::Values(
        Refused{"WaitIdleTakesNoWord", "open\nwait idle x\n", "s:2: wait idle: wrong number of words"},
        Refused{"WaitClosedTakesNoWord", "wait closed now\n", "s:1: wait closed: wrong number of words"},
        Refused{"WaitWithoutWhat", "wait\n", "s:1: wait: wait for 'window [LABEL]', 'idle' or 'closed'"},
        Refused{"OpenRefusedTakesNoWord", "open refused x\n", "s:1: open refused: wrong number of words"},
        Refused{"OpenWhat", "open maybe\n", "s:1: open: open, or open refused"},
        Refused{"RowNumberWithoutHash", "choose ?List1 \"Registro\" 2\n",
                "s:1: choose: the last word picks the nth of that text: #N"},
        Refused{"WindowNumberWithoutHash", "use P1$WINDOW 2\n",
                "s:1: use: the last word picks the nth of that text: #N"},
        Refused{"ResizeJustOver", "resize 32768 10\n", "s:1: resize: '32768' is not a number from 1 to 32767"},
        Refused{"ResizeZero", "resize 10 0\n", "s:1: resize: '0' is not a number from 1 to 32767"},
        Refused{"RowOutOfRange", "open\nselect ?List1 99999999999\n",
                "s:2: select: '99999999999' is not a number from 1 to 2147483647"},
        Refused{"RowJustOver", "select ?List1 2147483648\n",
                "s:1: select: '2147483648' is not a number from 1 to 2147483647"},
        Refused{"FieldOutOfRange", "open\npress 99999\n", "s:2: press: '99999' is not a number from 1 to 32767"},
        Refused{"FieldJustOver", "tick 32768 on\n", "s:1: tick: '32768' is not a number from 1 to 32767"},
        Refused{"FieldZero", "clear 0\n", "s:1: clear: '0' is not a number from 1 to 32767"},
        Refused{"FieldNotANumber", "press 7x\n", "s:1: press: '7x' is not a number from 1 to 32767"},
        Refused{"NthJustOver", "accept ?List1 \"Registro\" #2147483648\n",
                "s:1: accept: '#2147483648' is not a number from 1 to 2147483647"},
        Refused{"TextNotUtf8", "open\ntype ?loc:find \"\xff\xfe\"\n",
                "s:2: type: '\xff\xfe' is not UTF-8 or holds a character that Windows-1252 lacks"},
        Refused{"TextOutside1252", "edit ?loc:find \"\xc4\x81\"\n",
                "s:1: edit: '\xc4\x81' is not UTF-8 or holds a character that Windows-1252 lacks"},
        Refused{"RowTextNotUtf8", "select ?List1 \"\xc3\"\n",
                "s:1: select: '\xc3' is not UTF-8 or holds a character that Windows-1252 lacks"},
        Refused{"ControlNotUtf8", "press ?B\xe9\n",
                "s:1: press: '?B\xe9' is not UTF-8 or holds a character that Windows-1252 lacks"},
        Refused{"TickNeitherOnNorOff", "tick ?Flag yes\n", "s:1: tick: 'yes' is neither on nor off"},
        Refused{"TooManyWords", "select ?List1 \"Registro\" #2 #3\n", "s:1: select: wrong number of words"},
        Refused{"SessionWithoutName", "session\n", "s:1: session: wrong number of words"}),
    [](const auto& info) { return std::string(info.param.name); });

// The largest number of each kind is read; the reader's number is the player's.
TEST(ScriptReader, TakesEveryBoundItsWordsAllow) {
  // "resize 32767 1" takes both ends of its range in one line. The euro sign is three bytes in
  // UTF-8 but has a place in Windows-1252, so the text is accepted where \xc4\x81 is refused.
  const std::vector<host::ScriptStep> steps = host::parseScriptText(
      "resize 32767 1\n"
      "press 32767\n"
      "select 1 2147483647\n"
      "accept ?List1 \"Registro\" #2147483647\n"
      "type ?loc:find \"Jos\xc3\xa9 \xe2\x82\xac\"\n"
      "timeout 3600\n"
      "post 0x7FFFFFFF\n",
      "s");
  // Asserted, since the lines below index the steps up to 6.
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(host::scriptWordNumber(steps[0], 0, "s:1"), 32767);
  EXPECT_EQ(host::scriptWordNumber(steps[1], 0, "s:2"), 32767);
  EXPECT_EQ(host::scriptWordNumber(steps[2], 1, "s:3"), 2147483647);
  // Words count from 0 after the action, so word 2 is "#2147483647"; its number comes back without
  // the hash.
  EXPECT_EQ(host::scriptWordNumber(steps[3], 2, "s:4"), 2147483647);
  // The step keeps the text in the script's UTF-8; checking it against Windows-1252 does not
  // convert it.
  EXPECT_EQ(steps[4].args[1], "Jos\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(host::scriptWordNumber(steps[5], 0, "s:6"), 3600);
  // The hexadecimal 0x7FFFFFFF gives the same number as 2147483647 written in decimal.
  EXPECT_EQ(host::scriptWordNumber(steps[6], 0, "s:7"), 2147483647);
}

// An action of two words is one step, its words after both.
TEST(ScriptReader, NamesTheActionByItsWords) {
  // The label of "wait window" may be left out, so the second and third lines name the same
  // action, one with a word and one with none.
  const std::vector<host::ScriptStep> steps =
      host::parseScriptText("open refused\nwait window WEK045\nwait window\nsession GLO:USUARIO WEK:GRUPO\n", "s");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].command, "open refused");
  EXPECT_TRUE(steps[0].args.empty());
  EXPECT_EQ(steps[1].command, "wait window");
  EXPECT_EQ(steps[1].args, std::vector<std::string>{"WEK045"});
  EXPECT_TRUE(steps[2].args.empty());
  EXPECT_EQ(steps[3].args.size(), 2u);
  // The entry a step carries has to be the one its command looks up, for one-word and two-word
  // actions alike.
  for (const host::ScriptStep& s : steps) EXPECT_EQ(s.action, host::scriptAction(s.command));
}

// A file of exactly the limit is read; one byte more is refused, naming the bound.
TEST(ScriptReader, ReadsAFileOfExactlyTheLimitAndNoMore) {
  const TempFolder folder;
  const std::string opening = "open\nclose\n";
  // The opening is 11 bytes and the last line break 1, so the run of # fills the limit less 12. It
  // is a comment line, which is why the file at the limit still gives just two steps.
  std::string text = opening + std::string(host::maxScriptBytes - opening.size() - 1, '#') + "\n";
  ASSERT_EQ(text.size(), host::maxScriptBytes);
  const auto atLimit = folder.write("limit.kvs", text);
  EXPECT_EQ(host::parseScript(atLimit.string()).size(), 2u);
  // The extra # would only be another comment, so nothing but the size can cause the refusal.
  const auto over = folder.write("over.kvs", text + "#");
  try {
    host::parseScript(over.string());
    FAIL() << "read a file over the limit";
  } catch (const host::ScriptError& e) {
    // This message names the file without a line number, because the bound is on the file as a
    // whole.
    EXPECT_EQ(std::string(e.what()), over.string() + ": longer than 1048576 bytes");
  }
}

// What the recorder writes is read back as the words it was given.
TEST(ScriptReader, ReadsTheLinesItsTableWritesAsTheSameWords) {
  // Blanks inside a word and an empty text are the hard cases: written without quotes, "Hojas de
  // Vida" would split into three words and "" would vanish.
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases{
      {"select", {"?List1", "Hojas de Vida", "#2"}},
      {"select", {"?List1", "12"}},
      {"type", {"?loc:find", ""}},
      {"type", {"?loc:find", "Jos\xc3\xa9 Mu\xc3\xb1oz"}},
      {"tick", {"?loc:exact", "on"}},
      {"use", {"P1$WINDOW", "#1"}},
      {"wait window", {"Pek4:BrwTET"}},
      {"resize", {"200", "300"}},
      {"key", {"AltF12"}},
      {"post", {"99999"}},
      {"close", {}},
  };
  for (const auto& [name, words] : cases) {
    const host::ScriptAction* action = host::scriptAction(name);
    // The entry is dereferenced below, so a name missing from the table must stop the test here.
    ASSERT_NE(action, nullptr) << name;
    const std::optional<std::string> line = host::scriptLine(*action, words);
    ASSERT_TRUE(line) << name;
    // The written line carries no line break of its own; the caller adds it.
    const std::vector<host::ScriptStep> steps = host::parseScriptText(*line + "\n", "s");
    ASSERT_EQ(steps.size(), 1u) << *line;
    EXPECT_EQ(steps[0].command, name) << *line;
    EXPECT_EQ(steps[0].args, words) << *line;
  }
  // A word holding a double quote cannot be written as a script line: scriptLine gives back no
  // value, so a caller must test the result before using it.
  EXPECT_FALSE(host::scriptLine(*host::scriptAction("type"), {"?loc:find", "a\"b"}));
}

// --help names every action of the table, with its words.
TEST(ScriptReader, HelpListsEveryAction) {
  std::ostringstream out;
  host::printScriptActions(out);
  for (const host::ScriptAction& a : host::scriptActions()) {
    const std::string usage = std::string(a.name) + (a.usage.empty() ? "" : " " + std::string(a.usage));
    // The two blanks before and the one after tie the match to whole words: a name that only
    // begins a longer word does not count as listed.
    EXPECT_NE(out.str().find("  " + usage + " "), std::string::npos) << usage;
  }
}

}  // namespace
