#include "kove/dispatch.hpp"

#include <algorithm>
#include <string>

#include "denta/session.hpp"
#include "kove/rights.hpp"
#include "modules/hup.hpp"
#include "procedure_table.hpp"
#include "rt/events.hpp"
#include "rt/program.hpp"
#include "rt/thread.hpp"

namespace kove {

namespace {

constexpr std::string_view systemTitle = "Sistema de Hojas de Vida";
constexpr std::string_view administrationKey = "ZAPLO";
constexpr std::string_view administrationProgram = "ZaPLO.exe";

// Keys and module texts match whatever their letter case; trailing blanks never count.
template <class Table>
auto findRow(const Table& table, std::string_view key) {
  return std::find_if(table.begin(), table.end(),
                      [key](const auto& row) { return rt::sameTextNoCase(key, row.key); });
}

}  // namespace

void DispatchNode(MenuTree& tree, rt::Window& window, LaunchState& state) {
  const std::string_view module = tree.rec.MODULO.view();
  if (rt::sameTextNoCase(module, "Hojas de Vida")) {
    WEK::SGAMODULO = "Hojasdevida";
    StartModuleOption(tree, window, state);
  } else if (rt::sameTextNoCase(module, "Salir")) {
    window.post(rt::event::CloseWindow);
  } else if (rt::sameTextNoCase(module, "Ayuda")) {
    OpenHelpOption(tree, state);
  } else {
    RunAdministrationProgram(tree, state);
  }
}

void StartModuleOption(MenuTree& tree, rt::Window& window, LaunchState& state) {
  GLO::MODULO = "TR";
  state.thread = 0;
  const auto row = findRow(launch::moduleProcedures, tree.rec.PROCEDIMIENTO.view());
  if (row != launch::moduleProcedures.end())
    state.thread = rt::START(row->name, row->procedure, optionStackSize);
  if (state.thread != 0 && state.hidetree == '1') {
    // Give way to the started procedure and tell the host's first thread which one.
    window.hide(0);
    rt::NOTIFY(2, 1, state.thread);
  }
}

void OpenHelpOption(MenuTree& tree, LaunchState& state) {
  const std::string_view key = tree.rec.PROCEDIMIENTO.view();
  const auto row = findRow(launch::helpProcedures, key);
  if (row != launch::helpProcedures.end()) {
    state.thread = rt::START(row->name, row->procedure, optionStackSize, rights::menuProcedure);
  } else if (rt::sameTextNoCase(key, "HUP:GENAYUDA")) {
    // Runs to its end on the menu's thread, reading MenuTree itself.
    Hup::GenAyuda(rights::menuProcedure, systemTitle, tree);
  }
}

void RunAdministrationProgram(MenuTree& tree, LaunchState& state) {
  if (!rt::sameTextNoCase(tree.rec.PROCEDIMIENTO.view(), administrationKey)) return;
  state.program = administrationProgram;
  state.command = std::string(state.program.clipped()) + " " + std::string(state.signon.clipped());
  // RUN hands everything after the program name over as one argument, without a
  // shell: no character of the sign-on can change what runs.
  rt::RUN(state.command.view(), false);
}

}  // namespace kove
