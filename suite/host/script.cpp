#include "script.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "headless/headless.hpp"
#include "rt/text.hpp"
#include "session_variables.hpp"

namespace host {
namespace {

struct Arity {
  std::size_t least, most;
};

constexpr std::size_t manyWords = 64;

const std::map<std::string, Arity>& commands() {
  static const std::map<std::string, Arity> known{
      {"open", {0, 1}},     {"wait", {1, 2}},    {"use", {1, 2}},     {"show", {0, 0}},
      {"choose", {2, 3}},   {"select", {2, 3}},  {"expand", {2, 3}},  {"collapse", {2, 3}},
      {"accept", {2, 3}},   {"clear", {1, 1}},   {"type", {1, 2}},    {"edit", {1, 2}},
      {"tick", {2, 2}},     {"press", {1, 1}},   {"key", {1, 1}},     {"resize", {2, 2}},
      {"close", {0, 0}},    {"answer", {1, 1}},  {"post", {1, 1}},    {"session", {1, manyWords}},
      {"response", {0, 0}}, {"timeout", {1, 1}},
  };
  return known;
}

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

bool isRowList(const std::string& c) {
  return c == "choose" || c == "select" || c == "expand" || c == "collapse" || c == "accept";
}

void check(const ScriptStep& step, const std::string& where) {
  const auto& a = step.args;
  const std::string& c = step.command;
  auto fail = [&](const std::string& what) { throw ScriptError(where + ": " + c + ": " + what); };
  if (c == "open" && !a.empty() && a[0] != "refused") fail("open, or open refused");
  if (c == "wait" && a[0] != "window" && a[0] != "idle" && a[0] != "closed") {
    fail("wait for 'window [LABEL]', 'idle' or 'closed'");
  }
  if (c == "wait" && a[0] != "window" && a.size() > 1) fail("too many words");
  if (c == "tick" && a[1] != "on" && a[1] != "off") fail("tick CONTROL on|off");
  if (c == "key" && scriptKey(a[0]) == 0) fail("unknown key '" + a[0] + "'");
  if (c == "answer" && scriptButton(a[0]) < 0) fail("unknown button '" + a[0] + "'");
  if (c == "resize") {
    scriptNumber(step, 0, 1, 0x7FFF, where);
    scriptNumber(step, 1, 1, 0x7FFF, where);
  }
  if (c == "post") scriptNumber(step, 0, 1, 0x7FFFFFFF, where);
  if (c == "timeout") scriptNumber(step, 0, 1, 3600, where);
  if (c == "session") {
    for (const std::string& name : a) {
      if (!isSessionVariable(name)) fail("no session variable " + name);
    }
  }
  const bool nth = (isRowList(c) && a.size() == 3) || (c == "use" && a.size() == 2);
  if (nth && !a.back().starts_with('#')) fail("the last word picks the nth of that text: #N");
  if (nth) scriptNumber(step, a.size() - 1, 1, 0x7FFFFFFF, where);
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
    ScriptStep step{number, w.front(), {w.begin() + 1, w.end()}};
    const auto known = commands().find(step.command);
    if (known == commands().end()) throw ScriptError(where + ": unknown action '" + step.command + "'");
    if (step.args.size() < known->second.least || step.args.size() > known->second.most) {
      throw ScriptError(where + ": " + step.command + ": wrong number of words");
    }
    check(step, where);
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
