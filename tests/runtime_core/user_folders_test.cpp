/*
 * Checks how the user's base folders are chosen from the XDG variables and HOME, and how the
 * suite's folder is made beneath a base. The environment is set through guard objects that stay
 * alive across the calls under test, while the folder tests work on real directories inside a
 * temporary one.
 */
#include "rt/user_folders.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scoped_env.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

struct BaseCase {
  const char* name;
  // No value means the variable is unset, which is a different case from an empty string.
  std::optional<std::string> variable;  // the XDG variable's value
  // Null stands for the default, which differs for each folder and so cannot be one string in this
  // table.
  const char* expected;                 // under HOME=/home/ana
};
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

class BaseFolders : public testing::TestWithParam<BaseCase> {};

// Each base folder takes its variable when absolute and its default otherwise.
TEST_P(BaseFolders, TakeAnAbsoluteVariableElseTheHomeDefault) {
  const ScopedEnv home("HOME", std::string("/home/ana"));
  const struct {
    const char* variable;
    fs::path (*base)();
    const char* underHome;
  } bases[] = {{"XDG_CONFIG_HOME", rt::configHome, ".config"},
               {"XDG_DATA_HOME", rt::dataHome, ".local/share"},
               {"XDG_STATE_HOME", rt::stateHome, ".local/state"}};
  for (const auto& b : bases) {
    const ScopedEnv variable(b.variable, GetParam().variable);
    // With a null expectation and XDG_DATA_HOME, for example, this gives "/home/ana/.local/share".
    const std::string expected = GetParam().expected ? GetParam().expected : std::string("/home/ana/") + b.underHome;
    EXPECT_EQ(b.base().string(), expected) << b.variable;
  }
}

// An empty or relative value counts as unset; "rel/x" would otherwise change its meaning with the
// current folder.
INSTANTIATE_TEST_SUITE_P(Cases, BaseFolders,
                         testing::Values(BaseCase{"Absolute", std::string("/srv/x"), "/srv/x"},
                                         BaseCase{"Unset", std::nullopt, nullptr},
                                         BaseCase{"Empty", std::string(), nullptr},
                                         BaseCase{"RelativeIgnored", std::string("rel/x"), nullptr}),
                         [](const testing::TestParamInfo<BaseCase>& info) { return std::string(info.param.name); });

// Without HOME the home folder is the user's entry in the password database,
// never the current folder.
TEST(UserFolders, WithoutHomeTheDefaultIsStillAbsolute) {
  const ScopedEnv home("HOME", std::nullopt);
  const ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  const fs::path base = rt::dataHome();
  // An empty base is accepted here as "no home found"; the suite's folder must then be empty too,
  // not a relative path.
  if (!base.empty()) {
    EXPECT_TRUE(base.is_absolute()) << base;
  }
  EXPECT_EQ(rt::suiteFolder(base).empty(), base.empty());
}

// A missing base is made private (0700), the suite's folder with the umask.
TEST(UserFolders, MakingTheSuiteFolderGivesTheBaseModeSevenHundred) {
  const TempFolder folder;
  const fs::path base = folder.path() / "deep/state";
  // The mask is fixed so the expected mode does not depend on who runs the test: 0777 without 022
  // is 0755. It belongs to the whole process, hence the reset right after the call.
  const mode_t old = umask(022);
  const fs::path own = rt::makeSuiteFolder(base);
  umask(old);
  EXPECT_EQ(own, base / "kove");
  struct stat st {};
  ASSERT_EQ(stat(base.c_str(), &st), 0);
  // st_mode also carries the file type, so only the permission bits are compared.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A second time finds it made.
  EXPECT_EQ(rt::makeSuiteFolder(base), own);
}

TEST(UserFolders, AFileInTheWayIsAnErrorThatNamesIt) {
  const TempFolder folder;
  folder.write("kove", "not a folder");
  try {
    rt::makeSuiteFolder(folder.path());
    FAIL() << "no error";
  } catch (const fs::filesystem_error& e) {
    EXPECT_EQ(e.path1(), folder.path() / "kove");
    EXPECT_EQ(e.code(), std::errc::not_a_directory);
  }
  // An empty base is refused with an error, so the folder is not made in the current one.
  EXPECT_THROW(rt::makeSuiteFolder({}), fs::filesystem_error);
}

}  // namespace
