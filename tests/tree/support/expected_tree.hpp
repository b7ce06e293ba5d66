#pragma once
// The tree of a user who holds every right, row by row, as the menu must build it.
#include <array>
#include <string_view>

#include "rt/types.hpp"

namespace testing_support {

struct ExpectedNode {
  std::string_view text;
  LONG built;      // level straight after building
  LONG collapsed;  // level after collapsing every branch
  std::string_view key;
  std::string_view module;
  std::string_view process;
};

inline constexpr std::string_view admin = "Administracion";
inline constexpr std::string_view own = "Hojas de Vida";
inline constexpr std::string_view help = "Ayuda";

inline constexpr std::array<ExpectedNode, 30> fullTree{{
    {"Administracion", 1, -1, "ZAPLO", admin, ""},
    {"Modulo de Administracion", 2, 2, "ZAPLO", admin, ""},
    {"Hojas de Vida", -1, -1, "HOJAS DE VIDA", own, "MR"},
    {"Transacciones", 2, -2, "?TRANSACCIONES", own, "MR"},
    {"Hojas de Vida", 3, 3, "RAVE:SLCEMP", own, "MR"},
    {"Oficios, Puestos o Cargos", 3, 3, "RAVE:BRWOFI", own, "MR"},
    {"Programas de Capacitacion", 3, 3, "NIRO:BRWOFIOHA", own, "MR"},
    {"Evaluacion de Competencias", 3, 3, "NIRO:BRWOFIOHAV", own, "MR"},
    {"Consultas", 2, 2, "?CONSULTAS", own, "MR"},
    {"Informes", 2, -2, "?INFORMES", own, "MR"},
    {"Hoja de Vida", 3, 3, "RAVEX:WINRPTHJV", own, "MR"},
    {"Hoja de Vida con Requisistos", 3, 3, "NIROX:WINCLAHJV", own, "MR"},
    {"Perfiles de Cargos", 3, 3, "NIROX:WINRPTOID", own, "MR"},
    {"Registro", 2, -2, "?REGISTRO", own, "MR"},
    {"Estudios", 3, 3, "PEK4:BRWTET", own, "MR"},
    {"Instituciones", 3, 3, "PEK4:BRWITT", own, "MR"},
    {"Competencias", 3, 3, "PEK4:BRWHAB", own, "MR"},
    {"Tipos de Competencias", 3, 3, "VELTA:BRWHABT", own, "MR"},
    {"Parentescos", 3, 3, "VELTA:BRWRFM", own, "MR"},
    {"Motivos de Retiro", 3, 3, "PEK3:BRWMTR", own, "MR"},
    {"Clases de Documentos", 3, 3, "GON:BRWDCT", own, "MR"},
    {"Empresas Externas", 3, 3, "VELTA:BRWEPRX", own, "MR"},
    {"Indices Descriptivos", 3, 3, "RAVE:BRWIDD", own, "MR"},
    {"Indices SocioEconomicos", 3, 3, "RAVE:BRWRIS", own, "MR"},
    {"Agrupaciones", 3, 3, "RAVE:BRWAGR", own, "MR"},
    {"Cursos y sus Competencias", 3, 3, "VELTA:BRWCURCHA", own, "MR"},
    {"Ayuda", 2, -2, "AYUDASDELSISTEMA", help, "MO"},
    {"Registro", 3, 3, "HUP:BRWTHY", help, "MO"},
    {"Buscar Ayuda sobre...", 3, 3, "HUP:TREEAYUDA", help, "MO"},
    {"Generar Ayuda sobre...", 3, 3, "HUP:GENAYUDA", help, "MO"},
}};

// Every right the tree asks about.
inline constexpr std::string_view allTreeRights =
    "ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA";

}  // namespace testing_support
