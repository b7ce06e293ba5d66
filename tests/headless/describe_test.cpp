#include <gtest/gtest.h>

#include "headless/headless.hpp"
#include "test_window.hpp"

namespace {

using namespace testwin;

rt::WindowSnapshot sample() {
  registerTestWindow();
  rt::WindowSnapshot s;
  s.id = 7;
  s.label = "W1";
  s.definition = "TEST$win";
  s.title = "Men\xFA";  // Windows-1252
  s.at = {0, 0, 200, 150};
  s.focus = Tree;
  s.alertedKeys = {rt::key::AltF11, rt::key::AltF12};
  s.properties = {{0x7C86, 10}};
  for (int f = 1; f <= 4; ++f) s.controls.emplace_back().field = f;
  s.controls[0].text = "&Aceptar";
  s.controls[0].at = {1, 1, 40, 14};
  s.controls[0].disabled = true;
  auto& tree = s.controls[1];
  tree.at = {1, 20, 100, 40};
  tree.rows = {row("Ra\xEDz", 1), row("Rama", -2), row("Hoja", 3),
               row("Abierta", 2), row("Hija", 3),  row("Otra", 1)};
  tree.selected = 2;
  tree.firstVisible = 1;
  s.controls[2].value = "Ana";
  s.controls[2].hidden = true;
  s.controls[2].at = {1, 70, 60, 10};
  s.controls[3].text = "Exacto";
  s.controls[3].value = "1";
  s.controls[3].at = {1, 85, -1, -1};
  s.controls[3].properties = {{5, 1}};
  return s;
}

TEST(Describe, AWindowWithEveryControlAndTheTreesRowsAndMarks) {
  const std::string expected =
      "window 7 W1 \"Men\xC3\xBA\" shown at 0,0,200,150 focus 2\n"
      "alerted 0x47A 0x47B\n"
      "properties 0x7C86=10\n"
      "field 1 ?Ok button \"&Aceptar\" disabled at 1,1,40,14\n"
      "field 2 ?Tree list \"\" at 1,20,100,40 selected 2 first 1\n"
      "  row 1 [-] depth 1 \"Ra\xC3\xADz\"\n"
      "> row 2 [+] depth 2 \"Rama\"\n"
      "  row 3 [ ] depth 3 \"Hoja\"\n"
      "  row 4 [-] depth 2 \"Abierta\"\n"
      "  row 5 [ ] depth 3 \"Hija\"\n"
      "  row 6 [ ] depth 1 \"Otra\"\n"
      "field 3 ?Name entry \"\" value \"Ana\" hidden at 1,70,60,10\n"
      "field 4 ?Flag check \"Exacto\" value \"1\" at 1,85,-1,-1 properties 0x5=1\n";
  EXPECT_EQ(headless::describe(sample()), expected);
}

TEST(Describe, AHiddenWindow) {
  rt::WindowSnapshot s = sample();
  s.hidden = true;
  s.alertedKeys.clear();
  s.properties.clear();
  const std::string text = headless::describe(s);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "window 7 W1 \"Men\xC3\xBA\" hidden at 0,0,200,150 focus 2");
  EXPECT_EQ(text.find("alerted"), std::string::npos);
  EXPECT_EQ(text.find("\nproperties"), std::string::npos);
}

TEST(Describe, AMessageBoxWithItsLinesButtonsAndDefault) {
  rt::MessageRequest m;
  m.caption = "Aviso";
  m.text = "Primera| segunda|tercera";
  m.icon = rt::icon::Information;
  m.buttons = rt::button::Yes | rt::button::Cancel;
  m.defaultButton = rt::button::Cancel;
  m.style = 2;
  EXPECT_EQ(headless::describe(m),
            "message \"Aviso\" icon information buttons yes,cancel default cancel style 2\n"
            "  Primera\n"
            "   segunda\n"
            "  tercera\n");
  rt::MessageRequest plain;
  plain.text = "Hecho";
  EXPECT_EQ(headless::describe(plain), "message \"\" icon none buttons ok default none\n  Hecho\n");
}

// What the script prints ("show", "answer") escapes control characters as the
// journal does: a row or a box's text cannot drive the terminal.
TEST(Describe, ControlCharactersOfTextsAreEscaped) {
  rt::MessageRequest m;
  m.caption = "A\x1B]0;pwn\x07";
  m.text = "raw \x01\x1B\x7F|tab\there";
  EXPECT_EQ(headless::describe(m),
            "message \"A\\x1B]0;pwn\\x07\" icon none buttons ok default none\n"
            "  raw \\x01\\x1B\\x7F\n"
            "  tab\\there\n");
  rt::WindowSnapshot s = sample();
  s.title = "T\nwindow 9 forged";
  const std::string text = headless::describe(s);
  EXPECT_EQ(text.substr(0, text.find('\n')).find("\"T\\nwindow 9 forged\""), std::string("window 7 W1 ").size());
}

}  // namespace
