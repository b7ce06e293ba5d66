#include "kove/menu_window.hpp"

#include "kove/fields.hpp"
#include "kove/menu_images.hpp"

namespace kove {

namespace {

constexpr LONG white = 0xFFFFFF;

rt::ControlDef iconButton(std::string_view use, std::string_view text, rt::Rect at, std::string_view icon) {
  rt::ControlDef c = rt::makeControl(rt::ControlKind::Button, use, text, at, field::Tab1);
  c.icon = icon;
  return c;
}

// What a screen reader says of each control, in the window's Windows-1252 texts.
void describeForScreenReaders(std::vector<rt::ControlDef>& controls) {
  struct Words {
    const char* use;
    const char* name;
    const char* description;
  };
  static constexpr Words words[] = {
      {"?Button1", "Definidos por Usuario", "Abre los procedimientos definidos por el usuario"},
      {"?List1", "\xC1rbol de opciones",
       "Opciones del m\xF3" "dulo por ramas; Intro o doble clic inicia la opci\xF3n seleccionada"},
      {"?Sheet1", "B\xFAsqueda", "Buscar una opci\xF3n por su texto"},
      {"?Tab1", "Buscar una opci\xF3n", "Campo de b\xFAsqueda, lista de opciones y botones del \xE1rbol"},
      {"?loc:exact", "Exactamente", "Buscar Exactamente: la opci\xF3n debe llamarse igual que el texto buscado"},
      {"?loc:find", "Buscar", "Texto a buscar; Intro selecciona la siguiente opci\xF3n que lo contiene"},
      {"?List2", "Lista de opciones", "Todas las opciones del m\xF3" "dulo; elegir una la muestra en el \xE1rbol"},
      {"?Button7", "Expandir Todo", "Abre todas las ramas del \xE1rbol"},
      {"?Button4", "Ocultar el men\xFA", "Oculta esta ventana; Mostrar men\xFAs, en el marco, la trae de nuevo"},
      {"?Button8", "Contraer Todo", "Cierra todas las ramas del \xE1rbol"},
  };
  for (rt::ControlDef& c : controls) {
    for (const Words& w : words) {
      if (c.use != w.use) continue;
      c.accessibleName = w.name;
      c.accessibleDescription = w.description;
    }
  }
}

}  // namespace

rt::WindowDef menuWindowDefinition() {
  using K = rt::ControlKind;
  rt::WindowDef w;
  w.label = menuWindowLabel;
  w.at = {-1, -1, 225, 360};  // no position: the window system places it
  w.accessibleDescription =
      "Men\xFA de opciones del m\xF3" "dulo: el \xE1rbol las muestra por ramas, la b\xFAsqueda las encuentra por su texto";
  w.font = {"MS Sans Serif", 8, 400, -1};
  w.background = 0xE3DEC8;  // RGB(200, 222, 227)

  w.controls.push_back(rt::makeControl(K::Button, "?Button1", "Definidos por Usuario", {3, 46, 219, 14}));

  rt::ControlDef tree = rt::makeControl(K::List, "?List1", "", {4, 61, 217, 295});
  tree.font = {"Arial", 8, 700, -1};
  tree.background = white;
  tree.cursor = "mano.cur";
  tree.format = "88L(2)*ITQ'Nombre del Procedimiento'";
  w.controls.push_back(tree);

  w.controls.push_back(rt::makeControl(K::Sheet, "?Sheet1", "", {3, 1, 219, 44}));
  // The tab fills its sheet.
  w.controls.push_back(rt::makeControl(K::Tab, "?Tab1", "", {}, field::Sheet1));

  rt::ControlDef exact = rt::makeControl(K::Check, "?loc:exact", "Exactamente", {204, 17, -1, -1}, field::Tab1);
  exact.tip = "Buscar Exactamente";
  exact.trueValue = "1";
  exact.falseValue = "0";
  w.controls.push_back(exact);

  rt::ControlDef find = rt::makeControl(K::Entry, "?loc:find", "", {7, 17, 15, 10}, field::Tab1);
  find.picture = "s255";
  find.background = white;
  find.tip = "Buscar";
  find.msg = "Buscar";
  w.controls.push_back(find);

  rt::ControlDef texts = rt::makeControl(K::List, "?List2", "", {24, 17, 178, 10}, field::Tab1);
  texts.background = white;
  texts.format = "400L(2)|M@s100@";
  texts.drop = 35;  // one row high, opens to pick an option text
  w.controls.push_back(texts);

  w.controls.push_back(iconButton("?Button7", "&Expandir Todo", {86, 30, 70, 14}, "expandir.ico"));
  w.controls.push_back(iconButton("?Button4", "", {163, 30, 41, 14}, "subir1.ico"));
  w.controls.push_back(iconButton("?Button8", "Contraer Todo", {7, 30, 77, 14}, "contraer.ico"));

  describeForScreenReaders(w.controls);
  // The menu stays open until the user closes it, hides it or starts an option.
  w.escapeCloses = false;
  w.images = menuImages();
  return w;
}

void registerMenuWindow() { rt::registerDefinition(menuDefinitionName, menuWindowDefinition()); }

}  // namespace kove
