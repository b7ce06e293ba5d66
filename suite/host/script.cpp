#include "script.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "headless/headless.hpp"
#include "rt/text.hpp"
#include "wl/ini_reader.hpp"
#include "session_variables.hpp"

namespace host {
namespace {

// Blank-separated words; a word in double quotes may hold blanks ("" is empty).
std::vector<std::string> words(const std::string& line, const std::string& where) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw ScriptError(where + ": a quote is not closed");
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

std::optional<long long> readNumber(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Checks one word by its kind, as the player will read it.
void checkWord(const ScriptStep& step, std::size_t i, ScriptWord kind, const std::string& where) {
  const std::string& word = step.args[i];
  auto fail = [&](const std::string& what) { throw ScriptError(where + ": " + step.command + ": " + what); };
  switch (kind) {
    case ScriptWord::Control:
    case ScriptWord::Row:
      // A word that begins with a digit is a field number or a row's position.
      if (!word.empty() && word[0] >= '0' && word[0] <= '9') {
        scriptWordNumber(step, i, where);
        return;
      }
      [[fallthrough]];
    case ScriptWord::Text:
    case ScriptWord::Label:
      if (!wl::exactlyIn1252(word)) fail("'" + word + "' is not UTF-8 or holds a character that Windows-1252 lacks");
      return;
    case ScriptWord::Nth:
      if (!word.starts_with('#')) fail("the last word picks the nth of that text: #N");
      scriptWordNumber(step, i, where);
      return;
    case ScriptWord::Key:
      if (scriptKey(word) == 0) fail("unknown key '" + word + "'");
      return;
    case ScriptWord::Button:
      if (scriptButton(word) < 0) fail("unknown button '" + word + "'");
      return;
    case ScriptWord::OnOff:
      if (word != "on" && word != "off") fail("'" + word + "' is neither on nor off");
      return;
    case ScriptWord::Size:
    case ScriptWord::Code:
    case ScriptWord::Seconds:
      scriptWordNumber(step, i, where);
      return;
    case ScriptWord::Variable:
      if (!isSessionVariable(word)) fail("no session variable " + word);
      return;
  }
}

// What a first word may be followed by, when it names actions of two words:
// "open, or open refused"; "wait for 'window [LABEL]', 'idle' or 'closed'".
ScriptError choiceError(const std::string& first, const std::string& where) {
  std::vector<const ScriptAction*> family;
  bool alone = false;
  for (const ScriptAction& a : scriptActions()) {
    if (a.name == first) alone = true;
    if (a.name == first || a.name.starts_with(first + " ")) family.push_back(&a);
  }
  std::string choices;
  for (std::size_t i = 0; i < family.size(); ++i) {
    const std::string name(family[i]->name);
    if (alone) {
      choices += (i == 0 ? "" : ", or ") + name;
      continue;
    }
    const std::string second = name.substr(first.size() + 1) + (family[i]->usage.empty() ? "" : " ");
    choices += (i == 0 ? "" : i + 1 == family.size() ? " or " : ", ") + ("'" + second + std::string(family[i]->usage) + "'");
  }
  return ScriptError(where + ": " + first + ": " + (alone ? "" : first + " for ") + choices);
}

bool hasSecondWords(const std::string& first) {
  const auto all = scriptActions();
  return std::any_of(all.begin(), all.end(), [&](const ScriptAction& a) { return a.name.starts_with(first + " "); });
}

// The action a line's words name: of two words when its first two spell one.
const ScriptAction& actionOf(const std::vector<std::string>& w, const std::string& where) {
  if (w.size() > 1) {
    if (const ScriptAction* two = scriptAction(w[0] + " " + w[1])) return *two;
  }
  const ScriptAction* one = scriptAction(w[0]);
  if (one && (w.size() == 1 || !hasSecondWords(w[0]))) return *one;
  if (one || hasSecondWords(w[0])) throw choiceError(w[0], where);
  throw ScriptError(where + ": unknown action '" + w[0] + "'");
}

}  // namespace

long long scriptNumber(const ScriptStep& step, std::size_t arg, long long least, long long most,
                       const std::string& where) {
  std::string_view text = step.args.at(arg);
  if (text.starts_with('#')) text.remove_prefix(1);
  const std::optional<long long> n = readNumber(text);
  if (!n || *n < least || *n > most) {
    throw ScriptError(where + ": " + step.command + ": '" + step.args[arg] + "' is not a number from " +
                      std::to_string(least) + " to " + std::to_string(most));
  }
  return *n;
}

namespace {

const std::map<std::string, int>& namedKeys() {
  static const std::map<std::string, int> named{
      {"ENTER", rt::key::Enter},        {"TAB", headless::key::Tab},   {"SPACE", headless::key::Space},
      {"UP", headless::key::Up},        {"DOWN", headless::key::Down}, {"LEFT", headless::key::Left},
      {"RIGHT", headless::key::Right},  {"HOME", headless::key::Home}, {"END", headless::key::End}};
  return named;
}

const std::map<std::string, int>& buttonNames() {
  static const std::map<std::string, int> buttons{
      {"OK", rt::button::Ok},         {"YES", rt::button::Yes},     {"NO", rt::button::No},
      {"ABORT", rt::button::Abort},   {"RETRY", rt::button::Retry}, {"IGNORE", rt::button::Ignore},
      {"CANCEL", rt::button::Cancel}, {"HELP", rt::button::Help},   {"NONE", 0}};
  return buttons;
}

constexpr int firstFunctionKey = 0x70;

std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

int scriptKey(const std::string& name) {
  if (const std::optional<long long> n = readNumber(name)) return *n >= 1 && *n <= 0xFFFF ? static_cast<int>(*n) : 0;
  std::string k = rt::upper(name);
  std::erase(k, '+');
  if (auto it = namedKeys().find(k); it != namedKeys().end()) return it->second;
  int alt = 0;
  if (k.starts_with("ALT")) {
    alt = rt::key::Alt;
    k = k.substr(3);
  }
  if (k.size() < 2 || k[0] != 'F') return 0;
  const std::optional<long long> f = readNumber(std::string_view(k).substr(1));
  return f && *f >= 1 && *f <= 12 ? alt + firstFunctionKey + static_cast<int>(*f - 1) : 0;
}

std::string scriptKeyName(int code) {
  for (const auto& [name, value] : namedKeys()) {
    if (value == code) return name.substr(0, 1) + lowerAscii(name.substr(1));
  }
  const int base = code & ~rt::key::Alt;
  if (base >= firstFunctionKey && base < firstFunctionKey + 12) {
    return std::string((code & rt::key::Alt) != 0 ? "AltF" : "F") + std::to_string(base - firstFunctionKey + 1);
  }
  return std::to_string(code);
}

int scriptButton(const std::string& name) {
  auto it = buttonNames().find(rt::upper(name));
  return it == buttonNames().end() ? -1 : it->second;
}

std::string scriptButtonName(int button) {
  for (const auto& [name, value] : buttonNames()) {
    if (value == button) return lowerAscii(name);
  }
  return "none";
}

std::vector<ScriptStep> parseScriptText(const std::string& text, const std::string& name) {
  std::vector<ScriptStep> steps;
  std::string_view rest = text;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  int number = 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++number;
    const std::string where = name + ":" + std::to_string(number);
    if (line.find('\0') != std::string::npos) throw ScriptError(where + ": a NUL byte is not text");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> w = words(line, where);
    const ScriptAction& action = actionOf(w, where);
    const std::size_t named = action.name.find(' ') == std::string_view::npos ? 1 : 2;
    ScriptStep step{number, std::string(action.name), {w.begin() + static_cast<std::ptrdiff_t>(named), w.end()},
                    &action};
    const std::size_t given = step.args.size();
    if (given < action.required || (!action.repeats && given > action.words.size())) {
      throw ScriptError(where + ": " + step.command + ": wrong number of words");
    }
    for (std::size_t i = 0; i < given; ++i) {
      checkWord(step, i, action.words[std::min(i, action.words.size() - 1)], where);
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

std::vector<ScriptStep> parseScript(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) throw ScriptError(path + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path + ": cannot be read");
  // Read one byte past the bound, so a file that grows while read is caught too.
  std::string text(maxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > maxScriptBytes) {
    throw ScriptError(path + ": longer than " + std::to_string(maxScriptBytes) + " bytes");
  }
  return parseScriptText(text, path);
}

}  // namespace host
