#include "sign_on_check.hpp"

#include <iostream>

#include "rt/text.hpp"

namespace host {

bool checksSignOn(const HostConfig& config) { return config.rightsFile.empty(); }

wek40::SignOnAnswer checkSignOn(const HostConfig& config, const std::string& password) {
  const std::string& user = config.session.usuario;
  return wek40::signOnToStore(rightsStoreOf(config), user, password, config.signOn,
                              wek40::callerNow(user, "kove-host"));
}

std::string refusalText(wek40::SignOnAnswer answer) {
  if (answer == wek40::SignOnAnswer::Locked)
    return "Usuario bloqueado por demasiados intentos fallidos: vuelva a intentarlo m\xE1s tarde.";
  return "Usuario o contrase\xF1" "a incorrectos.";
}

std::string refusalLine(const HostConfig& config, wek40::SignOnAnswer answer) {
  return "kove-host: sign-on refused for " + rt::toUtf8(config.session.usuario) + ": " +
         (answer == wek40::SignOnAnswer::Locked ? "locked after too many failed sign-ons"
                                                : "wrong user or password");
}

void noteUncheckedSignOn(const HostConfig& config) {
  if (checksSignOn(config)) return;
  std::cerr << "kove-host: the rights come from a text rights file, which holds no passwords:"
               " the sign-on is not checked\n";
}

}  // namespace host
