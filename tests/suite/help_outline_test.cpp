// The help generator's outline of a menu tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "modules/hup.hpp"
#include "rt/journal.hpp"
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

class HelpOutline : public testing::Test {
 protected:
  void SetUp() override {
    previous = Hup::helpFolder();
    Hup::setHelpFolder(folder.path());
    rt::journal().clear();
  }
  void TearDown() override { Hup::setHelpFolder(previous); }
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

// A link planted where the outline goes is replaced, and the file it points to
// is left as it was.
TEST_F(HelpOutline, ALinkAtTheOutlinePathIsReplacedNotFollowed) {
  const auto victim = folder.write("victim.txt", "keep me\n");
  const auto path = folder.path() / "Kove_TreeApp-ayuda.txt";
  std::filesystem::create_symlink(victim, path);
  rt::Queue<Hup::MenuNode> tree;
  addNode(tree, "001", "Ayuda", 1, "AYUDASDELSISTEMA");
  Hup::GenAyuda("Kove:TreeApp", "Sistema de Hojas de Vida", tree);
  EXPECT_EQ(testing_support::readFile(victim), "keep me\n");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(testing_support::readFile(path), "Sistema de Hojas de Vida\n001 Ayuda [AYUDASDELSISTEMA]\n");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
