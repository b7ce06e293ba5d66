// The help generator's outline of a menu tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "headless/headless.hpp"
#include "modules/hup.hpp"
#include "rt/journal.hpp"
#include "failing_calls.hpp"
#include "temp_folder.hpp"

namespace {

void addNode(rt::Queue<Hup::MenuNode>& tree, const char* orden, const char* text, LONG level,
             const char* key) {
  tree.rec = {};
  tree.rec.ORDEN = orden;
  tree.rec.TEXTO = text;
  tree.rec.LEVEL = level;
  tree.rec.PROCEDIMIENTO = key;
  tree.add();
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class HelpOutline : public testing::Test {
 protected:
  void SetUp() override {
    previous = Hup::helpFolder();
    Hup::setHelpFolder(folder.path());
    rt::journal().clear();
  }
  void TearDown() override { Hup::setHelpFolder(previous); }
  // A tree of one node.
  rt::Queue<Hup::MenuNode>& oneNode() {
    small.free();
    addNode(small, "001", "Ayuda", 1, "AYUDASDELSISTEMA");
    return small;
  }
  rt::Queue<Hup::MenuNode> small;
  testing_support::TempFolder folder;
  std::filesystem::path previous;
};

TEST_F(HelpOutline, WritesEveryNodeIndentedByDepth) {
  rt::Queue<Hup::MenuNode> tree;
  addNode(tree, "001", "Hojas de Vida", -1, "RAVE:SLCEMP");
  addNode(tree, "002", "Transacciones", 2, "?TRANSACCIONES");
  addNode(tree, "003", "Oficios, Puestos o Cargos", -3, "RAVE:BRWOFI");
  addNode(tree, "004", "Ayuda", 1, "AYUDASDELSISTEMA");
  tree.get(2);

  Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", tree);

  const auto path = folder.path() / "Kove_TreeApp-ayuda.txt";
  EXPECT_EQ(testing_support::readFile(path),
            "Sistema de Hojas de Vida\n"
            "001 Hojas de Vida [RAVE:SLCEMP]\n"
            "  002 Transacciones [?TRANSACCIONES]\n"
            "    003 Oficios, Puestos o Cargos [RAVE:BRWOFI]\n"
            "004 Ayuda [AYUDASDELSISTEMA]\n");
  const auto calls = rt::journal().entries("Hup:GenAyuda");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"Kove:TreeApp", "Sistema de Hojas de Vida",
                                                     "4", path.string()}));
  // The menu's tree is handed back as it came.
  EXPECT_EQ(tree.records(), 4u);
  EXPECT_EQ(tree.pointer(), 2u);
  EXPECT_EQ(tree.at(3).LEVEL, -3);
}

TEST_F(HelpOutline, AnEmptyTreeGivesTheTitleAlone) {
  rt::Queue<Hup::MenuNode> tree;
  Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", tree);
  EXPECT_EQ(testing_support::readFile(folder.path() / "Kove_TreeApp-ayuda.txt"),
            "Sistema de Hojas de Vida\n");
}

TEST_F(HelpOutline, AnUnwritableFolderIsNotAFailureOfTheCaller) {
  Hup::setHelpFolder(folder.path() / "absent");
  rt::Queue<Hup::MenuNode> tree;
  addNode(tree, "001", "Ayuda", 1, "AYUDASDELSISTEMA");
  EXPECT_NO_THROW(Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", tree));
  EXPECT_EQ(rt::journal().entries("Hup:GenAyuda").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "absent"));
}

// A link planted where the outline goes is neither followed nor replaced: the
// outline is not written, the caller is told why, and the file it points to is
// left as it was.
TEST_F(HelpOutline, ALinkAtTheOutlinePathIsRefusedNotFollowed) {
  const auto victim = folder.write("victim.txt", "keep me\n");
  const auto path = folder.path() / "Kove_TreeApp-ayuda.txt";
  std::filesystem::create_symlink(victim, path);
  testing::internal::CaptureStderr();
  Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", oneNode());
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("Kove_TreeApp-ayuda.txt: cannot be written: it is a symbolic link"), std::string::npos)
      << told;
  EXPECT_EQ(testing_support::readFile(victim), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"Kove_TreeApp-ayuda.txt", "victim.txt"}));
}

// A new outline is as readable as any new file of the user's; one written again
// keeps the permissions it was given.
TEST_F(HelpOutline, ANewOutlineTakesTheUmaskAndARewrittenOneKeepsItsMode) {
  const mode_t before = ::umask(022);
  Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", oneNode());
  ::umask(before);
  const auto path = folder.path() / "Kove_TreeApp-ayuda.txt";
  EXPECT_EQ(std::filesystem::status(path).permissions(), static_cast<std::filesystem::perms>(0644));
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(0640));
  Hup::GenAyuda("Kove:TreeApp", "Otro titulo", oneNode());
  EXPECT_EQ(std::filesystem::status(path).permissions(), static_cast<std::filesystem::perms>(0640));
  EXPECT_EQ(testing_support::readFile(path), "Otro titulo\n001 Ayuda [AYUDASDELSISTEMA]\n");
}

struct Fault {
  const char* name;
  testing_support::SystemCall call;
  int error;
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class HelpOutlineFault : public HelpOutline, public testing::WithParamInterface<Fault> {};

// A rename or sync that fails is told with its reason, never taken for success,
// and leaves the old outline and no temporary file.
TEST_P(HelpOutlineFault, IsToldAndLeavesTheOldOutline) {
  const auto path = folder.write("Kove_TreeApp-ayuda.txt", "old\n");
  headless::ScriptedUser user;
  user.answerNextMessage(rt::button::Ok);
  testing::internal::CaptureStderr();
  {
    const testing_support::FailingCall failing(GetParam().call, GetParam().error);
    Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", oneNode());
  }
  const std::string told = testing::internal::GetCapturedStderr();
  const std::string why = path.string() + ": cannot be written: " + std::strerror(GetParam().error);
  EXPECT_NE(told.find("Hup:GenAyuda: " + why), std::string::npos) << told;
  // The user of a window hears it too: in Spanish, the system's words as detail.
  ASSERT_EQ(user.messages().size(), 1u);
  const rt::MessageRequest box = user.messages()[0].request;
  EXPECT_EQ(box.text, "No se pudo escribir la ayuda del men\xFA.");
  EXPECT_EQ(box.caption, "Sistema de Hojas de Vida");
  EXPECT_EQ(box.icon, rt::icon::Hand);
  EXPECT_EQ(box.detail.substr(0, why.size()), why);
  EXPECT_EQ(testing_support::readFile(path), "old\n");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Kove_TreeApp-ayuda.txt"});
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpOutlineFault,
                         testing::Values(Fault{"RenameFails", testing_support::SystemCall::Rename, EACCES},
                                         Fault{"SyncFails", testing_support::SystemCall::Fsync, EIO}),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A disk that takes only part of the outline leaves no part of it behind.
TEST_F(HelpOutline, AWriteCutShortLeavesNoTemporaryFile) {
  rt::Queue<Hup::MenuNode> tree;
  for (int n = 0; n < 100; ++n) addNode(tree, "001", "Oficios, Puestos o Cargos", 1, "RAVE:BRWOFI");
  testing::internal::CaptureStderr();
  {
    // Large enough for the error told, which goes to a file of the test's.
    const testing_support::FileSizeLimit limit(1000);
    Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", tree);
  }
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(std::strerror(EFBIG)), std::string::npos) << told;
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

}  // namespace
