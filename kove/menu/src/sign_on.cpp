#include "kove/sign_on.hpp"

#include <string>

#include "denta/session.hpp"

namespace kove {

rt::String<255> buildSignOn() {
  // The GLO values are taken whole; the step is its one character, a blank when empty.
  std::string s = GLO::USUARIO.get();
  s += ',';
  s += GLO::PASSWORD.get();
  s += ',';
  s += WEK::PASO.get()[0];
  s += ',';
  s += GLO::GRUPO.get();
  s += ',';
  s += GLO::COMPANIA.get();
  rt::String<255> signon(s);
  // Leave no copy of the password behind in freed memory.
  s.assign(s.size(), ' ');
  return signon;
}

}  // namespace kove
