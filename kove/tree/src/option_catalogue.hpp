/*
 * Holds the menu's options as compile-time tables, which the tree building walks branch by branch,
 * storing one node for each option shown. Nesting is given only by row order and level: a row
 * belongs to the nearest row above it with a smaller depth, so moving a row can change its parent.
 */
#pragma once
// The menu's fixed options, one table per branch, in the order the rows appear.
#include <array>
#include <span>
#include <string_view>

#include "rt/types.hpp"
#include "suite/contract.hpp"

namespace kove::catalogue {

// The texts are views, so they must refer to storage that outlives the tables, as string literals
// do.
struct Option {
  std::string_view text;  // QPRC:TEXTO
  LONG level;             // QPRC:LEVEL
  std::string_view key;   // QPRC:PROCEDIMIENTO, upper-cased when stored
};

// options only views its table, which therefore needs static storage and must be declared before
// the branch.
struct Branch {
  std::string_view module;   // QPRC:MODULO, assigned once before the first node
  std::string_view process;  // QPRC:PROCESO of every node
  std::span<const Option> options;
};

// Asked whatever the per-option switch says: without it the administration
// branch is left out whole.
inline constexpr std::string_view administrationKey = contract::administrationKey;

// With per-option checks on, a user who holds this key is asked for it three times: once for the
// branch and once for each row.
inline constexpr std::array administrationOptions{
    Option{"Administracion", 1, administrationKey},
    Option{"Modulo de Administracion", 2, administrationKey},
};

// Closing the branches makes a level negative only where the next row is deeper: "Consultas" (2,
// followed by 2) stays 2, while "Informes" (2, followed by 3) becomes -2.
inline constexpr std::array moduleOptions{
    Option{"Hojas de Vida", -1, "HOJAS DE VIDA"},
    Option{"Transacciones", 2, "?TRANSACCIONES"},
    Option{"Hojas de Vida", 3, "RAVE:SLCEMP"},
    Option{"Oficios, Puestos o Cargos", 3, "RAVE:BRWOFI"},
    Option{"Programas de Capacitacion", 3, "NIRO:BRWOFIOHA"},
    Option{"Evaluacion de Competencias", 3, "NIRO:BRWOFIOHAV"},
    Option{"Consultas", 2, "?CONSULTAS"},
    Option{"Informes", 2, "?INFORMES"},
    Option{"Hoja de Vida", 3, "RAVEX:WINRPTHJV"},
    Option{"Hoja de Vida con Requisistos", 3, "NIROX:WINCLAHJV"},
    Option{"Perfiles de Cargos", 3, "NIROX:WINRPTOID"},
    Option{"Registro", 2, "?REGISTRO"},
    Option{"Estudios", 3, "PEK4:BRWTET"},
    Option{"Instituciones", 3, "PEK4:BRWITT"},
    Option{"Competencias", 3, "PEK4:BRWHAB"},
    Option{"Tipos de Competencias", 3, "VELTA:BRWHABT"},
    Option{"Parentescos", 3, "VELTA:BRWRFM"},
    Option{"Motivos de Retiro", 3, "PEK3:BRWMTR"},
    Option{"Clases de Documentos", 3, "GON:BRWDCT"},
    Option{"Empresas Externas", 3, "VELTA:BRWEPRX"},
    Option{"Indices Descriptivos", 3, "RAVE:BRWIDD"},
    Option{"Indices SocioEconomicos", 3, "RAVE:BRWRIS"},
    Option{"Agrupaciones", 3, "RAVE:BRWAGR"},
    Option{"Cursos y sus Competencias", 3, "VELTA:BRWCURCHA"},
};

// Starts at level 2 with no level 1 row of its own, so "Ayuda" hangs under the level 1 "Hojas de
// Vida" of the branch before it.
inline constexpr std::array helpOptions{
    Option{"Ayuda", 2, "AYUDASDELSISTEMA"},
    Option{"Registro", 3, "HUP:BRWTHY"},
    Option{"Buscar Ayuda sobre...", 3, "HUP:TREEAYUDA"},
    Option{"Generar Ayuda sobre...", 3, "HUP:GENAYUDA"},
};

inline constexpr Branch administrationBranch{"Administracion", "", administrationOptions};
inline constexpr Branch moduleBranch{"Hojas de Vida", "MR", moduleOptions};
inline constexpr Branch helpBranch{"Ayuda", "MO", helpOptions};

}  // namespace kove::catalogue
