#include "kove/dispatch.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "denta/session.hpp"
#include "kove/rights.hpp"
#include "kove/sign_on.hpp"
#include "modules/hup.hpp"
#include "procedure_table.hpp"
#include "rt/backend.hpp"
#include "rt/events.hpp"
#include "rt/journal.hpp"
#include "rt/program.hpp"
#include "rt/thread.hpp"
#include "suite/contract.hpp"

namespace kove {

namespace {

constexpr std::string_view systemTitle = "Sistema de Hojas de Vida";
constexpr std::string_view administrationKey = contract::administrationKey;
constexpr std::string_view administrationProgram = "ZaPLO.exe";
constexpr std::size_t commandWidth = 255;

constexpr std::string_view administrationCaption = "Administraci\xF3n";
constexpr std::string_view commaText =
    "El usuario, la contrase\xF1" "a, el paso o el grupo contiene una coma: el programa de "
    "administraci\xF3n no puede recibir los datos de ingreso.";
constexpr std::string_view tooLongText =
    "Los datos de ingreso no caben en los 255 caracteres de la l\xEDnea de \xF3rdenes del "
    "programa de administraci\xF3n.";
constexpr std::string_view staleText =
    "Los datos de ingreso ya no corresponden a la sesi\xF3n: cierre el men\xFA y vuelva a abrirlo.";
constexpr std::string_view cannotStartText =
    "No se pudo iniciar el programa de administraci\xF3n ZaPLO.exe: no se encuentra o no es "
    "ejecutable.";

void tellUser(std::string_view text) {
  rt::MESSAGE(text, administrationCaption, rt::icon::Exclamation, rt::button::Ok);
}

// Why the sign-on cannot be sent as it stands, nullopt when the program reads
// back exactly what the session means.
std::optional<std::string_view> signOnRefusal(const SignOnFields& meant, std::string_view sent) {
  if (meant.holdsComma()) return commaText;
  if (const auto read = readSignOn(sent); read && read->readsAs(meant)) return std::nullopt;
  if (administrationProgram.size() + 1 + meant.joinedSize() > commandWidth) return tooLongText;
  return staleText;
}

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
    rt::NOTIFY(contract::notifyHidden, contract::hostThread, state.thread);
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
  const std::string program(state.program.clipped());
  state.command = program + " " + std::string(state.signon.clipped());
  // The program reads the sign-on by its commas: one it would read otherwise than
  // the session means (a comma in a field, a line cut at its width) is not sent.
  const SignOnFields meant = SignOnFields::fromSession();
  const std::string_view sent = rt::clip(state.command.view().substr(program.size() + 1));
  if (const auto refusal = signOnRefusal(meant, sent)) {
    tellUser(*refusal);
    return;
  }
  // RUN hands everything after the program name over as one argument, without a
  // shell: no character of the sign-on can change what runs.
  if (rt::RUN(state.command.view(), false, program + " " + meant.joined(rt::maskedSecret)) < 0) {
    const std::string why = std::error_code(errno, std::generic_category()).message();
    rt::ERRORMESSAGE(cannotStartText, program + ": " + why, administrationCaption, rt::icon::Exclamation);
  }
}

}  // namespace kove
