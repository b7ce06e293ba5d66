#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "case_name.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// What a test leaves in its folder before the folder goes.
struct Contents {
  const char* name;
  std::function<void(const TempFolder&)> fill;
};
void PrintTo(const Contents& c, std::ostream* os) { *os << c.name; }

class TempFolderGoes : public testing::TestWithParam<Contents> {};

// The case's name holds a '/': the folder must still be one folder straight in the
// temporary folder, gone with all it holds, and no parent of it left behind.
TEST_P(TempFolderGoes, WithAllItHolds) {
  std::optional<TempFolder> folder(std::in_place);
  const fs::path made = folder->path();
  GetParam().fill(*folder);
  EXPECT_EQ(made.parent_path(), fs::temp_directory_path());
  EXPECT_TRUE(fs::is_directory(made));
  folder.reset();
  EXPECT_FALSE(fs::exists(made));
}

INSTANTIATE_TEST_SUITE_P(
    Contents, TempFolderGoes,
    testing::Values(Contents{"nothing", [](const TempFolder&) {}},
                    Contents{"files", [](const TempFolder& f) {
                               f.write("a.ini", "[a]\n");
                               f.write("b.txt", "");
                             }},
                    Contents{"folders within", [](const TempFolder& f) {
                               fs::create_directories(f.path() / "ayuda" / "hondo");
                               std::ofstream(f.path() / "ayuda" / "hondo" / "x.txt") << "x";
                             }}),
    testing_support::CaseName());

// Two folders of one test, as two runs of it at once make: each its own, named
// after the test that made it.
TEST(TempFolder, TwoOfOneTestAreTwoFoldersNamedAfterIt) {
  const TempFolder first, second;
  EXPECT_NE(first.path(), second.path());
  for (const TempFolder* folder : {&first, &second}) {
    const std::string name = folder->path().filename().string();
    EXPECT_EQ(name.rfind("kove-TempFolder_TwoOfOneTestAreTwoFoldersNamedAfterIt-", 0), 0u) << name;
  }
  first.write("same.txt", "first");
  second.write("same.txt", "second");
  EXPECT_EQ(testing_support::readFile(first.path() / "same.txt"), "first");
  EXPECT_EQ(testing_support::readFile(second.path() / "same.txt"), "second");
}

}  // namespace
