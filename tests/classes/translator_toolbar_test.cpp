#include <gtest/gtest.h>

#include "rt/window.hpp"
#include "test_window.hpp"
#include "wl/toolbar_class.hpp"
#include "wl/translator_class.hpp"

namespace {

using namespace classes_test;

class OpenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    registerWindows();
    window = rt::Window::create(definition, mainLabel, {});
    window->open();
  }
  std::unique_ptr<rt::Window> window;
};

TEST(TranslatorClass, TranslatesPhrasesAndKeepsTheRest) {
  wl::TranslatorClass translator;
  translator.Init();
  translator.AddTranslation("Buscar", "Search");
  translator.AddTranslation("Contraer Todo   ", "Collapse all");

  EXPECT_EQ(translator.TranslateString("Buscar"), "Search");
  EXPECT_EQ(translator.TranslateString("Buscar      "), "Search");  // blank-filled text
  EXPECT_EQ(translator.TranslateString("Contraer Todo"), "Collapse all");
  EXPECT_EQ(translator.TranslateString("buscar"), "buscar");
  EXPECT_EQ(translator.TranslateString("Otro  "), "Otro  ");
  translator.AddTranslation("Buscar", "Find");
  EXPECT_EQ(translator.TranslateString("Buscar"), "Find");
  translator.Kill();
  EXPECT_EQ(translator.TranslateString("Buscar"), "Buscar");
}

TEST_F(OpenWindow, TranslatorTranslatesTitleAndControlTexts) {
  wl::TranslatorClass translator;
  translator.Init();
  translator.AddTranslation("Ventana de prueba", "Test window");
  translator.AddTranslation("&Aceptar", "&OK");
  translator.AddTranslation("Exactamente", "Exactly");

  translator.TranslateWindow(*window);

  EXPECT_EQ(window->title(), "Test window");
  EXPECT_EQ(window->text(field::Button), "&OK");
  EXPECT_EQ(window->text(field::Check), "Exactly");
  EXPECT_EQ(window->text(field::ToolbarInsert), "Agregar");
}

TEST_F(OpenWindow, ToolbarDisablesOnlyItsOwnControls) {
  wl::ToolbarClass toolbar;
  toolbar.DisableButton(field::ToolbarInsert, 1);  // no window yet: nothing to do
  EXPECT_FALSE(window->disabled(field::ToolbarInsert));

  toolbar.Init(*window);
  EXPECT_EQ(toolbar.Window(), window.get());
  EXPECT_TRUE(toolbar.AlertKeys().empty());

  toolbar.DisableButton(field::ToolbarInsert, 1);
  toolbar.DisableButton(field::Button, 1);
  toolbar.DisableButton(0, 1);
  toolbar.DisableButton(99, 1);
  EXPECT_TRUE(window->disabled(field::ToolbarInsert));
  EXPECT_FALSE(window->disabled(field::Button));

  toolbar.DisableButton(field::ToolbarInsert, 0);
  EXPECT_FALSE(window->disabled(field::ToolbarInsert));

  toolbar.Kill();
  EXPECT_EQ(toolbar.Window(), nullptr);
  toolbar.DisableButton(field::ToolbarInsert, 1);
  EXPECT_FALSE(window->disabled(field::ToolbarInsert));
}

}  // namespace
