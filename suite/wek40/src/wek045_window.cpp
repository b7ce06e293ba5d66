#include "wek045_window.hpp"

#include <memory>
#include <mutex>

#include "rt/definition.hpp"
#include "rt/window.hpp"

namespace wek40 {
namespace {

constexpr std::string_view definitionPrefix = "WEK40$wek045";
// Dialog units.
constexpr int width = 300;
constexpr int firstRow = 38;
constexpr int rowHeight = 16;
constexpr int rightsColumn = 166;

// Each control as the administrator knows it: the words the window that called
// shows for it (or gives a screen reader), beside its field name; the name alone
// when that window does not have it.
std::vector<std::string> shownNames(const std::vector<std::string>& controls) {
  const std::shared_ptr<const rt::WindowDef> caller = rt::callingWindowDefinition();
  std::vector<std::string> shown;
  for (const std::string& name : controls) {
    const int field = caller ? rt::fieldOf(*caller, name) : 0;
    std::string words;
    if (field > 0) {
      const rt::ControlDef& c = caller->controls[static_cast<std::size_t>(field - 1)];
      words = !c.accessibleName.empty() ? c.accessibleName : !c.text.empty() ? c.text : c.tip;
      std::erase(words, '&');
    }
    shown.push_back(words.empty() ? name : words + " (" + name + ")");
  }
  return shown;
}

rt::WindowDef securityWindow(const std::vector<std::string>& controls) {
  using K = rt::ControlKind;
  rt::WindowDef w;
  w.label = std::string(securityWindowLabel);
  w.title = "Seguridad";
  w.accessibleDescription = "Derechos de un grupo sobre cada control del procedimiento; Guardar los escribe todos a la vez";
  w.font = {"MS Sans Serif", 8, 400, -1};
  w.resizable = false;
  auto& c = w.controls;
  c.push_back(rt::makeControl(K::Prompt, "?Prompt:Grupo", "Grupo:", {8, 8, 36, 10}));
  rt::ControlDef group = rt::makeControl(K::List, "?Grupo", "", {48, 7, 90, 12});
  group.format = "80L(2)@s20@";
  group.drop = 10;
  group.tip = "Grupo de usuarios cuyos derechos se definen";
  c.push_back(std::move(group));
  c.push_back(rt::makeControl(K::Prompt, "?Titulo:Control", "Control", {8, 26, rightsColumn - 12, 10}));
  c.push_back(rt::makeControl(K::Prompt, "?Titulo:Derecho", "Derecho del grupo",
                              {rightsColumn, 26, 126, 10}));
  int y = firstRow;
  for (std::size_t i = 0; i < controls.size(); ++i, y += rowHeight) {
    const std::string row = std::to_string(i + 1);
    c.push_back(rt::makeControl(K::Prompt, "?Control" + row, controls[i], {8, y + 1, rightsColumn - 12, 10}));
    rt::ControlDef right = rt::makeControl(K::List, "?Derecho" + row, "", {rightsColumn, y, 126, 12});
    right.format = "120L(2)@s30@";
    right.drop = 4;
    right.tip = "Derecho del grupo sobre " + controls[i];
    c.push_back(std::move(right));
  }
  rt::ControlDef status = rt::makeControl(K::Prompt, "?Estado", "", {8, y + 1, width - 16, 10});
  status.accessibleDescription = "Estado de los derechos del grupo: cambios sin guardar o guardados";
  c.push_back(std::move(status));
  const int lastChangeRow = y + rowHeight;
  y += 2 * rowHeight;
  rt::ControlDef save = rt::makeControl(K::Button, "?Guardar", "&Guardar", {width - 120, y, 54, 14});
  save.tip = "Guarda todos los derechos del grupo";
  save.disabled = true;  // nothing to save yet
  c.push_back(std::move(save));
  rt::ControlDef close = rt::makeControl(K::Button, "?Cerrar", "&Cerrar", {width - 62, y, 54, 14});
  close.tip = "Cierra la definici\xF3n de seguridad";
  c.push_back(std::move(close));
  rt::ControlDef lastChange = rt::makeControl(K::Prompt, "?Cambio", "", {8, lastChangeRow + 1, width - 16, 10});
  lastChange.accessibleDescription = "Quién cambió por última vez los derechos del grupo, y cuándo";
  c.push_back(std::move(lastChange));
  w.at = {-1, -1, width, y + 14 + 8};
  return w;
}

}  // namespace

std::size_t SecurityFields::rowOf(int field) const {
  for (std::size_t row = 1; row <= rows; ++row) {
    if (right(row) == field) return row;
  }
  return 0;
}

std::string registerSecurityWindow(const std::vector<std::string>& controlNames) {
  // One definition per list of names: a replaced definition is kept alive by the
  // registry, so registering on every call would only pile them up.
  const std::vector<std::string> controls = shownNames(controlNames);
  std::string definition(definitionPrefix);
  for (const std::string& name : controls) definition += "/" + name;
  static std::mutex registering;
  std::lock_guard lock(registering);
  if (!rt::findDefinition(definition, securityWindowLabel))
    rt::registerDefinition(definition, securityWindow(controls));
  return definition;
}

}  // namespace wek40
