// The menu window as its definition gives it and as it opens.
#include "kove/menu_window.hpp"
#include "menu_fixture.hpp"
#include "rt/definition.hpp"

namespace menutest {
namespace {

using rt::ControlKind;

struct ControlCase {
  // Field numbers count from 1 and the definition's controls from 0, so field 2 is controls[1].
  int field;
  ControlKind kind;
  const char* use;
  const char* text;
  rt::Rect at;
  // Field number of the enclosing control, or 0 for the window itself: the tab is field 4 inside
  // sheet 3, and fields 5 to 10 lie on that tab.
  int parent;
  const char* icon;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.use; }

class MenuWindowDefinition : public ::testing::TestWithParam<ControlCase> {};

TEST_P(MenuWindowDefinition, DeclaresTheControlAtItsFieldNumber) {
  const rt::WindowDef* w = rt::findDefinition("KOVE$kove001", "P1$WINDOW");
  // Fatal checks, because the lines below dereference the pointer and index the controls.
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->controls.size(), 10u);
  const ControlCase& c = GetParam();
  const rt::ControlDef& d = w->controls.at(c.field - 1);
  EXPECT_EQ(d.kind, c.kind);
  EXPECT_EQ(d.use, c.use);
  EXPECT_EQ(d.text, c.text);
  EXPECT_EQ(d.at, c.at);
  EXPECT_EQ(d.parent, c.parent);
  EXPECT_EQ(d.icon, c.icon);
}

// Cases are named by field number because GoogleTest allows only letters, digits and underscores
// in such names, which rules out uses like "?loc:exact".
INSTANTIATE_TEST_SUITE_P(
    TenControls, MenuWindowDefinition,
    ::testing::Values(
        ControlCase{1, ControlKind::Button, "?Button1", "Definidos por Usuario", {3, 46, 219, 14}, 0, ""},
        ControlCase{2, ControlKind::List, "?List1", "", {4, 61, 217, 295}, 0, ""},
        ControlCase{3, ControlKind::Sheet, "?Sheet1", "", {3, 1, 219, 44}, 0, ""},
        ControlCase{4, ControlKind::Tab, "?Tab1", "", {}, 3, ""},
        ControlCase{5, ControlKind::Check, "?loc:exact", "Exactamente", {204, 17, -1, -1}, 4, ""},
        ControlCase{6, ControlKind::Entry, "?loc:find", "", {7, 17, 15, 10}, 4, ""},
        ControlCase{7, ControlKind::List, "?List2", "", {24, 17, 178, 10}, 4, ""},
        ControlCase{8, ControlKind::Button, "?Button7", "&Expandir Todo", {86, 30, 70, 14}, 4, "expandir.ico"},
        ControlCase{9, ControlKind::Button, "?Button4", "", {163, 30, 41, 14}, 4, "subir1.ico"},
        ControlCase{10, ControlKind::Button, "?Button8", "Contraer Todo", {7, 30, 77, 14}, 4, "contraer.ico"}),
    [](const auto& info) { return "Field" + std::to_string(info.param.field); });

TEST(MenuWindowDefinitionDetails, CarriesTheWindowsAndControlsAttributes) {
  const rt::WindowDef& w = *rt::findDefinition("KOVE$kove001", "P1$WINDOW");
  EXPECT_EQ(w.at, (rt::Rect{-1, -1, 225, 360}));
  EXPECT_EQ(w.title, "");
  EXPECT_EQ(w.font.face, "MS Sans Serif");
  EXPECT_EQ(w.font.size, 8);
  EXPECT_EQ(w.font.weight, 400);
  EXPECT_EQ(w.background, 0xE3DEC8);

  // Index 1 is field 2, the tree. The indexes 4, 5 and 6 further down are fields 5, 6 and 7 in the
  // same way.
  const rt::ControlDef& tree = w.controls[1];
  EXPECT_EQ(tree.font.face, "Arial");
  EXPECT_EQ(tree.font.weight, 700);
  EXPECT_EQ(tree.background, 0xFFFFFF);
  EXPECT_EQ(tree.cursor, "mano.cur");
  const rt::ListFormat treeFormat = rt::parseListFormat(tree.format);
  EXPECT_EQ(tree.format, "88L(2)*ITQ'Nombre del Procedimiento'");
  // The three flags come out of parsing the format string, so this ties the text of the definition
  // to what the list will do with it.
  EXPECT_TRUE(treeFormat.tree && treeFormat.colours && treeFormat.icon);
  EXPECT_EQ(tree.drop, 0);

  const rt::ControlDef& exact = w.controls[4];
  EXPECT_EQ(exact.tip, "Buscar Exactamente");
  EXPECT_EQ(exact.trueValue, "1");
  EXPECT_EQ(exact.falseValue, "0");

  const rt::ControlDef& find = w.controls[5];
  EXPECT_EQ(find.picture, "s255");
  EXPECT_EQ(find.tip, "Buscar");
  EXPECT_EQ(find.background, 0xFFFFFF);

  const rt::ControlDef& texts = w.controls[6];
  EXPECT_EQ(texts.format, "400L(2)|M@s100@");
  // The picture is the part between the two @ signs of the format.
  EXPECT_EQ(rt::parseListFormat(texts.format).picture, "s100");
  EXPECT_EQ(texts.drop, 35);
  EXPECT_EQ(texts.background, 0xFFFFFF);
}

// The little-endian fields of an icon or cursor file.
unsigned word(const std::vector<unsigned char>& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// The low word comes first. Reads go through at(), so a file cut short raises an exception instead
// of reading past its end.
unsigned dword(const std::vector<unsigned char>& b, std::size_t at) { return word(b, at) | word(b, at + 2) << 16; }

struct ImageCase {
  const char* name;
  unsigned kind;  // 1 icon, 2 cursor
  unsigned width, height, bitsPerPixel;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class MenuWindowImages : public ::testing::TestWithParam<ImageCase> {};

TEST_P(MenuWindowImages, TravelWithTheDefinitionAsWellFormedFiles) {
  const ImageCase& c = GetParam();
  const rt::ImageResource* image = rt::findImage(*rt::findDefinition("KOVE$kove001", "P1$WINDOW"), c.name);
  ASSERT_NE(image, nullptr);
  const auto& b = image->bytes;
  // 62 bytes are the least that holds a 6-byte file header, one 16-byte directory entry and a
  // 40-byte bitmap header.
  ASSERT_GE(b.size(), 62u);
  EXPECT_EQ(word(b, 0), 0u);
  EXPECT_EQ(word(b, 2), c.kind);
  EXPECT_EQ(word(b, 4), 1u);  // one image
  EXPECT_EQ(b[6], c.width);
  EXPECT_EQ(b[7], c.height);
  const unsigned size = dword(b, 14), offset = dword(b, 18);
  // The directory entry gives the length at byte 14 and the start at byte 18. Together they must
  // end exactly at the end of the file, with nothing missing or left over.
  ASSERT_EQ(offset + size, b.size());
  // The bitmap: its height counts the image and the mask.
  EXPECT_EQ(dword(b, offset), 40u);
  EXPECT_EQ(dword(b, offset + 4), c.width);
  EXPECT_EQ(dword(b, offset + 8), 2 * c.height);
  EXPECT_EQ(word(b, offset + 14), c.bitsPerPixel);
  // One bit per pixel needs a palette of two 4-byte colours; at 32 bits there is none.
  const unsigned palette = c.bitsPerPixel == 1 ? 8 : 0;
  // Rows are padded to whole 4-byte units. For the 32 x 32 cursor at one bit, a row takes 4 bytes,
  // image and mask 128 each, and the size is 40 + 8 + 128 + 128 = 304. For a 20 x 20 icon at 32
  // bits, the image takes 1600 bytes, the mask 80, and the size is 1720.
  const unsigned imageBytes = (c.width * c.bitsPerPixel + 31) / 32 * 4 * c.height;
  const unsigned maskBytes = (c.width + 31) / 32 * 4 * c.height;
  EXPECT_EQ(size, 40 + palette + imageBytes + maskBytes);
}

TEST(MenuWindowCursor, PointsWithTheFingertip) {
  const auto& b = rt::findImage(*rt::findDefinition("KOVE$kove001", "P1$WINDOW"), "mano.cur")->bytes;
  // In a cursor file these two words of the directory entry hold the hotspot, where an icon file
  // has planes and bits per pixel.
  const unsigned hx = word(b, 10), hy = word(b, 12);
  ASSERT_LT(hx, 32u);
  ASSERT_LT(hy, 32u);
  // The hotspot's pixel is drawn: its bit in the AND mask (bottom-up rows) is clear.
  const unsigned mask = dword(b, 18) + 40 + 8 + 32 * 4;
  // The mask begins after the 40-byte header, the 8-byte palette and 32 image rows of 4 bytes. Its
  // rows run from the bottom up, so a hotspot at y = 0 lies in row 31, the last one stored.
  const unsigned row = 31 - hy;
  // Within a byte the leftmost pixel is the highest bit: x = 10 is byte 1, bit 0x20.
  EXPECT_EQ(b.at(mask + row * 4 + hx / 8) & (0x80 >> (hx % 8)), 0) << hx << "," << hy;
  // Nothing is drawn above the fingertip.
  for (unsigned y = 0; y < hy; ++y) EXPECT_EQ(b.at(mask + (31 - y) * 4 + hx / 8) & (0x80 >> (hx % 8)), 0x80 >> (hx % 8));
}

INSTANTIATE_TEST_SUITE_P(FourImages, MenuWindowImages,
                         ::testing::Values(ImageCase{"mano.cur", 2, 32, 32, 1},
                                           ImageCase{"expandir.ico", 1, 20, 20, 32},
                                           ImageCase{"contraer.ico", 1, 20, 20, 32},
                                           ImageCase{"subir1.ico", 1, 20, 17, 32}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // The extension is cut off because a dot is not allowed in a test name.
                           return n.substr(0, n.find('.'));
                         });

TEST_F(MenuTest, OpensTitledWithItsControlsBlankAndTheTreeCollapsed) {
  const int id = openMenu();
  // One snapshot serves the title, the visibility and all controls, so these checks describe the
  // same moment.
  const rt::WindowSnapshot s = shown(id);
  EXPECT_EQ(s.title, "Sistema de Hojas de Vida");
  EXPECT_FALSE(s.hidden);
  ASSERT_EQ(s.controls.size(), 10u);
  EXPECT_EQ(control(id, kove::field::Exact).value, "0");
  EXPECT_EQ(control(id, kove::field::Find).value, "");
  for (const auto& c : s.controls) {
    EXPECT_FALSE(c.hidden) << c.field;
    EXPECT_FALSE(c.disabled) << c.field;
  }
  // Both lists show MenuTree: ?List2 every node, also those of collapsed branches.
  EXPECT_EQ(control(id, kove::field::List2).rows.size(), 30u);
  // Rows are compared whole, levels and colours included, not just their texts.
  EXPECT_EQ(control(id, kove::field::List1).rows, control(id, kove::field::List2).rows);
  EXPECT_EQ(control(id, kove::field::List1).selected, 0);
  // Opening sends one notification and no more, with thread 0 because no option has been started.
  EXPECT_EQ(calls("NOTIFY"), (std::vector<std::vector<std::string>>{{"1", "1", "0"}}));
  EXPECT_EQ(closeMenu(id), 2);
}

TEST_F(MenuTest, OpensThroughTheModulesTranslator) {
  // Added before the menu opens, since the texts are translated on opening. The key is the text
  // that the definition gives the button.
  translator.AddTranslation("Contraer Todo", "Cerrar Todo");
  const int id = openMenu();
  EXPECT_EQ(control(id, kove::field::Button8).text, "Cerrar Todo");
  closeMenu(id);
}

}  // namespace
}  // namespace menutest
