#include "control_choice.hpp"

#include "rt/text.hpp"

namespace wek40 {

ControlChoice choiceOf(std::string_view answer) {
  const char kind = answer.empty() ? ' ' : answer[0];
  const char detail = answer.size() < 2 ? ' ' : answer[1];
  if (kind == '1') return rt::upper(detail) == 'D' ? ControlChoice::Disabled : ControlChoice::Hidden;
  if (kind == '2' && detail != ' ') return ControlChoice::DisabledOnChange;
  return ControlChoice::Unrestricted;
}

std::string_view answerOf(ControlChoice choice) {
  switch (choice) {
    case ControlChoice::Unrestricted: return "0 ";
    case ControlChoice::Hidden: return "1 ";
    case ControlChoice::Disabled: return "1D";
    case ControlChoice::DisabledOnChange: return "2D";
  }
  return "0 ";
}

std::string_view choiceText(ControlChoice choice) {
  switch (choice) {
    case ControlChoice::Unrestricted: return "Sin restricci\xF3n";
    case ControlChoice::Hidden: return "Oculto";
    case ControlChoice::Disabled: return "Deshabilitado";
    case ControlChoice::DisabledOnChange: return "Deshabilitado al modificar";
  }
  return {};
}

LONG choiceRow(ControlChoice choice) { return static_cast<LONG>(choice) + 1; }

}  // namespace wek40
