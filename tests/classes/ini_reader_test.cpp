// The one reader of text settings files at its edges: the size of a file on both
// sides of the limit, bytes no line may hold, and a file that holds more than
// its size said when it was measured.
#include "wl/ini_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_process.hpp"
#include "temp_folder.hpp"

namespace {

using testing_support::TempFolder;

// The error reading path gives, "" when it reads; entries counts what was taken.
std::string readError(const std::string& path, int* entries = nullptr) {
  int taken = 0;
  try {
    wl::readIniFile(path, [&taken](const wl::IniLine& line) { taken += line.kind == wl::IniLine::Kind::Entry; });
  } catch (const wl::IniError& e) {
    return e.what();
  }
  if (entries != nullptr) *entries = taken;
  return "";
}

// A settings file of exactly size bytes: entries, then a comment filling the rest.
std::string fileOfSize(std::size_t size) {
  std::string text = "[datos]\n";
  for (int n = 0; text.size() + 1100 <= size; ++n) text += "k" + std::to_string(n) + "=" + std::string(1000, 'v') + "\n";
  text += ";" + std::string(size - text.size() - 2, 'c') + "\n";
  return text;
}

TEST(IniReader, TakesAFileOfExactlyTheLimitAndRefusesOneByteMore) {
  const TempFolder folder;
  const auto largest = folder.write("largest.ini", fileOfSize(wl::iniFileLimit));
  const auto over = folder.write("over.ini", fileOfSize(wl::iniFileLimit + 1));
  int entries = 0;
  EXPECT_EQ(readError(largest.string(), &entries), "");
  EXPECT_GT(entries, 1000);
  EXPECT_EQ(readError(over.string()), over.string() + ": larger than 1048576 bytes");
}

struct BadLine {
  const char* name;
  std::string line;
  const char* fault;  // "" when the line is taken
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class IniReaderLine : public testing::TestWithParam<BadLine> {};

// Each line is refused at its number, or taken whole: the neighbours of each
// refused byte are taken.
TEST_P(IniReaderLine, IsRefusedAtItsLine) {
  const TempFolder folder;
  const auto file = folder.write("f.ini", "[menu]\nancho = 1\n" + GetParam().line + "\nalto = 2\n");
  const std::string fault = GetParam().fault;
  EXPECT_EQ(readError(file.string()), fault.empty() ? "" : file.string() + ":3: " + fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReaderLine,
    testing::Values(BadLine{"Del", "fondo = a\x7F" "b", "control character (code 127)"},
                    BadLine{"UnitSeparator", "fondo = a\x1F" "b", "control character (code 31)"},
                    BadLine{"Escape", "fondo = \x1B[2J", "control character (code 27)"},
                    BadLine{"BlankTakes", "fondo = a b", ""}, BadLine{"TabTakes", "fondo = a\tb", ""},
                    BadLine{"HighBytesTake", "fondo = \x80\xA0\xFF", ""},
                    BadLine{"BracketInSectionName", "[me[nu]", "'[' inside a section name"},
                    BadLine{"BracketOpeningSectionName", "[[menu]", "'[' inside a section name"},
                    BadLine{"BracketAfterSection", "[menu]]", "text after the section header's ']' (a comment "
                                                              "takes a line of its own)"},
                    BadLine{"PlainSectionTakes", "[otro menu]", ""}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// A file whose size, as measured, is less than what it holds (as a file still
// being written): read on to its end, never cut at the measured size.
TEST(IniReader, ReadsPastTheMeasuredSize) {
  char before[17] = {};
  ASSERT_EQ(::prctl(PR_GET_NAME, before), 0);
  // The kernel measures /proc/self/comm as 0 bytes; it holds the name and a line end.
  ASSERT_EQ(::prctl(PR_SET_NAME, "ancho=7"), 0);
  int entries = 0;
  const std::string error = readError("/proc/self/comm", &entries);
  ::prctl(PR_SET_NAME, before);
  EXPECT_EQ(error, "");
  EXPECT_EQ(entries, 1);
}

// A child process whose environment (0 bytes as measured) holds more than the
// limit: the reader stops one byte past it and refuses the file.
TEST(IniReader, RefusesAFileThatGrewPastTheLimitAfterItWasMeasured) {
  std::vector<std::string> environment;
  for (int n = 0; n < 10; ++n) environment.push_back("V" + std::to_string(n) + "=" + std::string(110000, 'x'));
  int input[2];
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  // It says so once it runs (its environment is in place then) and waits for its input to end.
  testing_support::ChildProcess shell({"/bin/sh", "-c", "echo ready; read x; exit 0"}, environment, input[0]);
  ::close(input[0]);
  ASSERT_TRUE(shell.waitForOut("ready"));
  const std::string environ = "/proc/" + std::to_string(shell.pid()) + "/environ";
  const std::string error = readError(environ);
  ::close(input[1]);
  EXPECT_EQ(shell.wait(), 0);
  EXPECT_EQ(error, environ + ": larger than 1048576 bytes");
}

}  // namespace
