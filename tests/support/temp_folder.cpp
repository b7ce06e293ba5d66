#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace testing_support {

namespace {

// Long enough to tell the test, short enough to leave room for what goes inside.
constexpr std::size_t longestLabel = 60;

std::string runningTest() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return "test";
  return std::string(test->test_suite_name()) + "_" + test->name();
}

// The label in letters, digits and '_': a value-parameterised test's name holds
// '/', which would make the folder a child of one left behind.
std::string plainLabel(std::string_view label) {
  std::string plain(label.substr(0, longestLabel));
  for (char& c : plain) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!kept) c = '_';
  }
  return plain;
}

}  // namespace

TempFolder::TempFolder() : TempFolder(runningTest()) {}

TempFolder::TempFolder(std::string_view label) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("kove-" + plainLabel(label) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::filesystem::filesystem_error("no temporary folder", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::write(std::string_view name, std::string_view content) const {
  const auto file = path_ / name;
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::filesystem::path TempFolder::copy(const std::filesystem::path& from) const {
  const auto to = path_ / from.filename();
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
  return to;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
