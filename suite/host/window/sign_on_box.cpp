/*
 * Shows the two sign-on error boxes through the runtime's calls, under one caption.
 */
#include "sign_on_box.hpp"

#include "rt/backend.hpp"

namespace host {
namespace {

constexpr std::string_view caption = "Sistema de Hojas de Vida";

}  // namespace

void showSignOnRefused(const std::string& text) {
  rt::MESSAGE(text, caption, rt::icon::Hand, rt::button::Ok, rt::button::Ok);
}

void showSignOnFailed(const std::string& why) {
  // The literal breaks after \xF1 because the following a is a hex digit and would join the
  // escape.
  rt::ERRORMESSAGE("No se pudo comprobar el usuario y la contrase\xF1" "a en el almac\xE9n de derechos.", why,
                   caption);
}

}  // namespace host
