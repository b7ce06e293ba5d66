// The sibling procedures that the menu starts. They stand in for browses and
// reports: each records that it runs and shows a small window that names it,
// until the user closes it.
#include "modules/procedures.hpp"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "denta/own_window.hpp"
#include "modules/hup.hpp"
#include "rt/definition.hpp"
#include "rt/journal.hpp"

// Module namespace, procedure, and what the real procedure would show
// (Windows-1252 texts). The plain ones take no parameter, the help ones a text.
#define SUITE_PLAIN_PROCEDURES(X)                      \
  X(Rave, SlcEMP, "Selecci\xF3n de Empleados")         \
  X(Rave, BrwOFI, "Oficios, Puestos o Cargos")         \
  X(Ravex, WinRptHJV, "Informe de Hoja de Vida")       \
  X(Rave, BrwIDD, "\xCDndices Descriptivos")           \
  X(Rave, BrwRIS, "\xCDndices Socioecon\xF3micos")     \
  X(Rave, BrwAGR, "Agrupaciones")                      \
  X(Velta, BrwEPRX, "Empresas Externas")               \
  X(Nirox, WinClaHJV, "Hoja de Vida con Requisitos")   \
  X(Nirox, WinRptOID, "Perfiles de Cargos")            \
  X(Velta, BrwCURCHA, "Cursos y sus Competencias")     \
  X(Niro, BrwOFIOHA, "Programas de Capacitaci\xF3n")   \
  X(Pek4, BrwTET, "Estudios")                          \
  X(Pek4, BrwITT, "Instituciones")                     \
  X(Velta, BrwHABT, "Tipos de Competencias")           \
  X(Pek4, BrwHAB, "Competencias")                      \
  X(Velta, BrwRFM, "Parentescos")                      \
  X(Pek3, BrwMTR, "Motivos de Retiro")                 \
  X(Gon, BrwDCT, "Clases de Documentos")               \
  X(Niro, BrwOFIOHAV, "Evaluaci\xF3n de Competencias") \
  X(Treka, BrwBAT, "Datos Definidos por Usuario")
#define SUITE_HELP_PROCEDURES(X)   \
  X(Hup, BrwTHY, "Temas de Ayuda") \
  X(Hup, TreeAyuda, "\xC1rbol de Temas de Ayuda")

namespace {

struct ProcedureInfo {
  std::string_view name;
  std::string_view description;
};

#define SUITE_INFO(MODULE, PROC, DESCRIPTION) ProcedureInfo{#MODULE ":" #PROC, DESCRIPTION},
constexpr std::array procedures{SUITE_PLAIN_PROCEDURES(SUITE_INFO)
                                    SUITE_HELP_PROCEDURES(SUITE_INFO)};
#undef SUITE_INFO

enum Index : std::size_t {
#define SUITE_INDEX(MODULE, PROC, DESCRIPTION) index_##MODULE##_##PROC,
  SUITE_PLAIN_PROCEDURES(SUITE_INDEX) SUITE_HELP_PROCEDURES(SUITE_INDEX)
#undef SUITE_INDEX
};

constexpr std::string_view definitionName = "SUITE$proc";

rt::WindowDef windowOf(const ProcedureInfo& procedure) {
  rt::WindowDef window;
  window.label = std::string(procedure.name);
  window.title = std::string(procedure.name) + " - " + std::string(procedure.description);
  window.accessibleDescription =
      "Ventana del procedimiento " + std::string(procedure.name) + "; al cerrarla el procedimiento termina";
  window.at = {-1, -1, 240, 40};
  window.controls.push_back(
      rt::makeControl(rt::ControlKind::Prompt, "?Descripcion", procedure.description, {8, 8, 224, 12}));
  return window;
}

void registerWindows() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const ProcedureInfo& procedure : procedures)
      rt::registerDefinition(definitionName, windowOf(procedure));
  });
}

// What every stand-in procedure does, on the thread that runs it.
void runProcedure(Index index, std::optional<std::string_view> parameter = std::nullopt) {
  const ProcedureInfo& procedure = procedures[index];
  std::vector<std::string> args{std::string(procedure.name)};
  if (parameter) args.emplace_back(*parameter);
  rt::journal().record("PROC", std::move(args));
  registerWindows();
  denta::runOwnWindow(definitionName, procedure.name);
}

}  // namespace

#define SUITE_PLAIN(MODULE, PROC, DESCRIPTION) \
  void MODULE::PROC() { runProcedure(index_##MODULE##_##PROC); }
SUITE_PLAIN_PROCEDURES(SUITE_PLAIN)
#undef SUITE_PLAIN

#define SUITE_HELP(MODULE, PROC, DESCRIPTION)         \
  void MODULE::PROC(std::string_view procedure) {     \
    runProcedure(index_##MODULE##_##PROC, procedure); \
  }
SUITE_HELP_PROCEDURES(SUITE_HELP)
#undef SUITE_HELP
