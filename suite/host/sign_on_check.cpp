/*
 * Decides whether the configured user may sign on and words the outcome for the user and for
 * stderr. An empty rightsFile is the switch: refusedSignOn then asks the rights store, and
 * otherwise returns at once while noteUncheckedSignOn has something to say. An empty result thus
 * means either accepted or not checked.
 */
#include "sign_on_check.hpp"

#include <iostream>

#include "rt/text.hpp"

namespace host {
namespace {

bool checksSignOn(const HostConfig& config) { return config.rightsFile.empty(); }

}  // namespace

std::optional<wek40::SignOnAnswer> refusedSignOn(const HostConfig& config, const std::string& password) {
  if (!checksSignOn(config)) return std::nullopt;
  const std::string& user = config.session.usuario;
  const wek40::SignOnAnswer answer = wek40::signOnToStore(rightsStoreOf(config), user, password, config.signOn,
                                                          wek40::callerNow(user, "kove-host"));
  if (answer == wek40::SignOnAnswer::Accepted) {
    // Reached only after the store accepted the password, so a refusal loads no rights.
    loadSignedOnRights(config, password);
    return std::nullopt;
  }
  std::cerr << "kove-host: sign-on refused for " << rt::toUtf8(user) << ": "
            << (answer == wek40::SignOnAnswer::Locked ? "locked after too many failed sign-ons"
                                                      : "wrong user or password")
            << '\n';
  return answer;
}

std::string refusalText(wek40::SignOnAnswer answer) {
  if (answer == wek40::SignOnAnswer::Locked)
    return "Usuario bloqueado por demasiados intentos fallidos: vuelva a intentarlo m\xE1s tarde.";
  // The literal is split because a hex escape takes every hex digit after it: the a would become
  // part of \xF1.
  return "Usuario o contrase\xF1" "a incorrectos.";
}

void noteUncheckedSignOn(const HostConfig& config) {
  if (checksSignOn(config)) return;
  std::cerr << "kove-host: the rights come from a text rights file, which holds no passwords:"
               " the sign-on is not checked\n";
}

}  // namespace host
