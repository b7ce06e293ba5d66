#include "kove/rights.hpp"

#include "denta/session.hpp"
#include "rt/text.hpp"
#include "wek40/wek40.hpp"

namespace kove::rights {

bool userMayUse(std::string_view key) {
  return wek40::O_VERIFI(WEK::USUARIO.get(), WEK::APLICACION.get().clipped(), rt::clip(key)) != 0;
}

BYTE rightsSum() {
  // Summed as BYTEs are: the total wraps at 256.
  const unsigned total = WEK::A_ADI.get() + WEK::A_MOD.get() + WEK::A_BOR.get() + WEK::A_VERONLY.get();
  return static_cast<BYTE>(total);
}

char perOptionSwitch() {
  const std::string answer = wek40::LEERSPR(WEK::APLICACION.get().clipped(), menuProcedure);
  return answer.empty() ? ' ' : answer.front();
}

std::string controlRights(std::string_view control) {
  const rt::String<2> answer(
      wek40::LEERSCC(WEK::APLICACION.get().clipped(), menuProcedure, control, WEK::GRUPO.get().clipped()));
  return std::string(answer.view());
}

OneReading::OneReading() : scope_(WEK::USUARIO.get(), menuProcedure) {}

void bringTechnicalFile(std::string_view docname) {
  wek40::O_TRAERTF(docname, WEK::APLICACION.get().clipped(), "KOVE", menuProcedure);
}

}  // namespace kove::rights
