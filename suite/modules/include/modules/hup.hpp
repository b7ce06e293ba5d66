#pragma once
// The help module HUP.
#include <filesystem>
#include <string_view>

#include "rt/export.hpp"
#include "rt/queue.hpp"
#include "rt/text.hpp"
#include "rt/types.hpp"

namespace Hup {

// The node of a menu tree, as the help generator reads it: the twelve fields of a
// menu's tree row, in their order and widths.
struct MenuNode {
  rt::String<100> TEXTO;
  LONG NORMALFG = 0;
  LONG NORMALBG = 0;
  LONG SELECTEDFG = 0;
  LONG SELECTEDBG = 0;
  LONG ICONO = 0;
  LONG LEVEL = 0;
  BYTE BOTON = 0;
  rt::String<3> ORDEN;
  rt::String<255> PROCEDIMIENTO;
  rt::String<30> PROCESO;
  rt::String<30> MODULO;
};

// Browses the help topics of a procedure.
KOVE_API void BrwTHY(std::string_view procedure);
// Searches the help of a procedure by its tree of topics.
KOVE_API void TreeAyuda(std::string_view procedure);
// Writes the help outline of a menu's tree (on the calling thread) and returns.
KOVE_API void GenAyuda(std::string_view procedure, std::string_view title,
                       rt::Queue<MenuNode>& tree);
// Where GenAyuda writes its outlines: the suite's folder of the user's data
// ($XDG_DATA_HOME/kove, made when missing) unless set.
KOVE_API void setHelpFolder(std::filesystem::path folder);
KOVE_API std::filesystem::path helpFolder();

}  // namespace Hup
