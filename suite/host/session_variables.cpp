#include "session_variables.hpp"

#include <functional>
#include <map>

#include "denta/session.hpp"
#include "rt/text.hpp"

namespace host {
namespace {

template <typename V>
std::function<std::string()> text(const V& v) {
  return [&v] {
    if constexpr (requires { v.get().str(); }) {
      return v.get().str();
    } else {
      return std::string(rt::clip(v.get()));
    }
  };
}

std::function<std::string()> byte(const denta::SharedByte& v) {
  return [&v] { return std::to_string(v.get()); };
}

const std::map<std::string, std::function<std::string()>, std::less<>>& variables() {
  static const std::map<std::string, std::function<std::string()>, std::less<>> all{
      {"GLO:USUARIO", text(GLO::USUARIO)},        {"GLO:GRUPO", text(GLO::GRUPO)},
      {"GLO:COMPANIA", text(GLO::COMPANIA)},      {"GLO:BOTON", text(GLO::BOTON)},
      {"GLO:MODULO", text(GLO::MODULO)},          {"WEK:APLICACION", text(WEK::APLICACION)},
      {"WEK:USUARIO", text(WEK::USUARIO)},        {"WEK:GRUPO", text(WEK::GRUPO)},
      {"WEK:PROCESO", text(WEK::PROCESO)},        {"WEK:PASO", text(WEK::PASO)},
      {"WEK:OCULTAARBOL", text(WEK::OCULTAARBOL)}, {"WEK:SGAMODULO", text(WEK::SGAMODULO)},
      {"WEK:CNFOPCION", text(WEK::CNFOPCION)},    {"WEK:A_ADI", byte(WEK::A_ADI)},
      {"WEK:A_MOD", byte(WEK::A_MOD)},            {"WEK:A_BOR", byte(WEK::A_BOR)},
      {"WEK:A_VERONLY", byte(WEK::A_VERONLY)},
  };
  return all;
}

}  // namespace

bool isSessionVariable(std::string_view name) { return variables().count(rt::upper(name)) != 0; }

std::optional<std::string> sessionVariable(std::string_view name) {
  auto it = variables().find(rt::upper(name));
  if (it == variables().end()) return std::nullopt;
  return it->second();
}

}  // namespace host
