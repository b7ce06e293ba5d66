// The security definition of a procedure's controls: a window of its own that
// lists the controls open to control-level rights.
#include <mutex>
#include <string>
#include <vector>

#include "denta/own_window.hpp"
#include "denta/session.hpp"
#include "rt/definition.hpp"
#include "rt/journal.hpp"
#include "rt/list_source.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

constexpr std::string_view definitionName = "WEK40$wek045";
constexpr std::string_view windowLabel = "WEK045";
constexpr int controlList = 2;

void registerWindow() {
  static std::once_flag once;
  std::call_once(once, [] {
    rt::WindowDef window;
    window.label = std::string(windowLabel);
    window.title = "Seguridad";
    window.at = {-1, -1, 200, 120};
    rt::ControlDef list = rt::makeControl(rt::ControlKind::List, "?Controles", "", {8, 18, 184, 94});
    list.format = "160L(2)@s40@";
    window.controls = {
        rt::makeControl(rt::ControlKind::Prompt, "?Prompt1", "Controles con derechos por grupo:", {8, 6, 184, 10}),
        std::move(list)};
    rt::registerDefinition(definitionName, std::move(window));
  });
}

// The control names as the list shows them; a copy, so the caller's queue is
// not read from the view's side.
class ControlNames : public rt::ListSource {
 public:
  explicit ControlNames(std::vector<std::string> names) : names_(std::move(names)) {}
  std::size_t rowCount() const override { return names_.size(); }
  rt::ListRow row(std::size_t pos) const override { return {.text = names_.at(pos - 1)}; }
  void setRowLevel(std::size_t, LONG) override {}

 private:
  std::vector<std::string> names_;
};

}  // namespace

void WEK045(rt::Queue<WEKQUEUECTL>& controls, rt::Queue<WEKQUEUECMP>& fields) {
  std::vector<std::string> names;
  std::string joined;
  for (std::size_t pos = 1; pos <= controls.records(); ++pos) {
    names.emplace_back(controls.at(pos).NOMBRECONTROL.clipped());
    if (pos > 1) joined += ',';
    joined += names.back();
  }
  rt::journal().record("WEK045", {joined, std::to_string(fields.records())});
  registerWindow();
  ControlNames source(std::move(names));
  const std::string title = "Seguridad: " + WEK::PROCESO.get().str();
  denta::runOwnWindow(definitionName, windowLabel, {rt::listBinding(controlList, source)}, title);
}

}  // namespace wek40
