/*
 * Turns a settings file into a sequence of checked section and entry lines. readIniFile loads the
 * file whole through readBounded, cuts it at line feeds and puts each piece through parseIniLine.
 * A bad line travels as a Fault value up to readIniFile, which throws it as an IniError with path
 * and line number; parseIniLine itself knows neither, so INIClass can also use it to test a
 * setting before storing it. Nothing is remembered between lines: the caller's take has to track
 * which section an entry belongs to.
 */
#include "wl/ini_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "rt/file_descriptor.hpp"
#include "rt/text.hpp"

namespace wl {
namespace {

constexpr std::string_view blanks = " \t";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(blanks);
  // A text of blanks alone must leave here, since substr from npos would throw.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

IniLine faulty(std::string fault) {
  IniLine line;
  line.kind = IniLine::Kind::Fault;
  line.fault = std::move(fault);
  return line;
}

// Bytes no line may hold: they end, cut or hide text in other readers and editors.
std::string forbiddenByte(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) return "NUL character";
    if (c == '\r') return "carriage return inside the line";
    // Tab passes because it counts as a blank, and bytes from 0x80 up pass as text. A line feed
    // cannot come from readIniFile, but INIClass::Update may hand one over inside a value;
    // refusing it here keeps one setting from becoming two lines.
    if ((byte < 0x20 && c != '\t') || byte == 0x7F)
      return "control character (code " + std::to_string(byte) + ")";
  }
  if (text.find(byteOrderMark) != std::string_view::npos) return "byte order mark inside the file";
  return {};
}

// Many readers take ";" or "#" after a blank for the start of a comment; which
// reading was meant cannot be told, so such a line is refused.
bool commentAfterBlank(std::string_view text) {
  // Starts at 1 because each mark is judged by the byte before it: "a=b;c" passes, "a=b ;c" is
  // refused.
  for (std::size_t i = 1; i < text.size(); ++i) {
    if ((text[i] == ';' || text[i] == '#') && blanks.find(text[i - 1]) != std::string_view::npos)
      return true;
  }
  return false;
}

bool startsComment(std::string_view text) {
  return !text.empty() && (text.front() == ';' || text.front() == '#');
}

IniLine sectionLine(std::string_view text) {
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return faulty("section header without ']'");
  if (close + 1 != text.size())
    return faulty("text after the section header's ']' (a comment takes a line of its own)");
  IniLine line;
  line.kind = IniLine::Kind::Section;
  line.name = trimmed(text.substr(1, close - 1));
  if (line.name.empty()) return faulty("section header without a name");
  if (line.name.find('[') != std::string::npos) return faulty("'[' inside a section name");
  return line;
}

IniLine entryLine(std::string_view text) {
  // The first '=' separates, so "a=b=c" is name "a" with value "b=c". An empty value is accepted.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    if (text.find(':') != std::string_view::npos)
      return faulty("':' does not separate a name from its value: write NAME = VALUE");
    return faulty("neither a [section] header nor a NAME = VALUE entry (no line continues another)");
  }
  IniLine line;
  line.kind = IniLine::Kind::Entry;
  line.name = trimmed(text.substr(0, equals));
  line.value = trimmed(text.substr(equals + 1));
  if (line.name.empty()) return faulty("entry without a name");
  if (line.name.find(':') != std::string::npos)
    return faulty("':' in the name '" + line.name + "' (only '=' separates a name from its value)");
  // Catches "a=;b", which commentAfterBlank lets through because no blank stands before the mark.
  if (startsComment(line.value)) return faulty("value starting with ';' or '#'");
  return line;
}

std::string systemMessage(int error) { return std::generic_category().message(error); }

// The whole file, refused at once when it is not a regular file or too large.
// O_NONBLOCK keeps the open itself from waiting on a FIFO's writer.
std::string readBounded(const std::string& path) {
  const rt::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    // Saved before the message is built, which could change errno. INIClass::Init relies on the
    // code to tell a file that does not exist (ENOENT) from an unreadable one.
    const int error = errno;
    throw IniError(path, 0, "cannot be opened: " + systemMessage(error), error);
  }
  struct stat status {};
  // Asks the open descriptor, not the path, so the checks apply to the very file that is read.
  if (::fstat(file.get(), &status) != 0) {
    const int error = errno;
    throw IniError(path, 0, "cannot be read: " + systemMessage(error), error);
  }
  if (!S_ISREG(status.st_mode))
    throw IniError(path, 0, "is " + rt::fileKindOf(status.st_mode) + ", not a regular file");
  const std::string tooLarge = "larger than " + std::to_string(iniFileLimit) + " bytes";
  if (static_cast<std::size_t>(status.st_size) > iniFileLimit) throw IniError(path, 0, tooLarge);
  // Read on past the size fstat saw, for a file that grew since, but never more
  // than one byte past the limit: that byte refuses it.
  std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    // A full buffer must grow before the next read: a read of zero bytes returns 0 and would pass
    // for the end of the file. For an unchanged file of 10 bytes the buffer has 11, so the end is
    // seen without growing.
    if (got == text.size()) {
      if (got > iniFileLimit) break;
      text.resize(std::min(2 * text.size(), iniFileLimit + 1));
    }
    const ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      throw IniError(path, 0, "cannot be read: " + systemMessage(error), error);
    }
    got += static_cast<std::size_t>(n);
  }
  if (got > iniFileLimit) throw IniError(path, 0, tooLarge);
  // Drops the unused zero bytes, which would otherwise be refused as NUL characters.
  text.resize(got);
  return text;
}

std::string located(const std::string& file, int line, const std::string& reason) {
  return (line > 0 ? file + ":" + std::to_string(line) : file) + ": " + reason;
}

}  // namespace

IniLine parseIniLine(std::string_view text) {
  if (text.size() > iniLineLimit)
    return faulty("line longer than " + std::to_string(iniLineLimit) + " bytes");
  // Runs before comments are recognised, so a forbidden byte is refused in a comment too.
  if (std::string fault = forbiddenByte(text); !fault.empty()) return faulty(std::move(fault));
  text = trimmed(text);
  if (text.empty() || startsComment(text)) return {};
  if (commentAfterBlank(text))
    return faulty("';' or '#' after a blank (a comment takes a line of its own)");
  return text.front() == '[' ? sectionLine(text) : entryLine(text);
}

IniError::IniError(const std::string& file, int line, const std::string& reason, int systemError)
    : std::runtime_error(located(file, line, reason)),
      file_(file),
      line_(line),
      reason_(reason),
      systemError_(systemError) {}

// Lines reach take before later ones are checked, so a caller that wants all or nothing collects
// them aside first, as INIClass::Init does.
void readIniFile(const std::string& path, const std::function<void(const IniLine&)>& take) {
  const std::string text = readBounded(path);
  std::string_view rest = text;
  if (rest.starts_with(byteOrderMark)) rest.remove_prefix(byteOrderMark.size());
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A line feed at the very end leaves rest empty, so no extra blank line follows it.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    IniLine parsed = parseIniLine(line);
    if (parsed.kind == IniLine::Kind::Fault) throw IniError(path, number, parsed.fault);
    if (parsed.kind == IniLine::Kind::Nothing) continue;
    parsed.number = number;
    take(parsed);
  }
}

std::optional<std::string> exactlyIn1252(std::string_view utf8) {
  std::string converted = rt::fromUtf8(utf8);
  // Converting back must give the same bytes; any loss or substitution on the way shows up as a
  // difference.
  if (rt::toUtf8(converted) != utf8) return std::nullopt;
  return converted;
}

}  // namespace wl
