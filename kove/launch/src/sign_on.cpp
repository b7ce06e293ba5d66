#include "kove/sign_on.hpp"

#include <algorithm>
#include <array>

#include "denta/session.hpp"

namespace kove {
namespace {

void wipe(std::string& text) { std::fill(text.begin(), text.end(), ' '); }

}  // namespace

SignOnFields SignOnFields::fromSession() {
  SignOnFields f;
  f.user = GLO::USUARIO.get();
  f.password = GLO::PASSWORD.get();
  f.paso = std::string(1, WEK::PASO.get()[0]);
  f.group = GLO::GRUPO.get();
  f.company = GLO::COMPANIA.get();
  return f;
}

std::string SignOnFields::joined(std::string_view shownPassword) const {
  std::string s = user;
  s += ',';
  s += shownPassword;
  s += ',';
  s += paso;
  s += ',';
  s += group;
  s += ',';
  s += company;
  return s;
}

std::size_t SignOnFields::joinedSize() const {
  return user.size() + password.size() + paso.size() + group.size() + company.size() + 4;
}

bool SignOnFields::holdsComma() const {
  return std::ranges::any_of(std::array{&user, &password, &paso, &group},
                             [](const std::string* field) { return field->find(',') != std::string::npos; });
}

bool SignOnFields::readsAs(const SignOnFields& meant) const {
  return user == meant.user && password == meant.password && paso == meant.paso && group == meant.group &&
         rt::clip(company) == rt::clip(meant.company);
}

SignOnFields::~SignOnFields() { wipe(password); }

std::optional<SignOnFields> readSignOn(std::string_view text) {
  SignOnFields f;
  for (std::string* field : {&f.user, &f.password, &f.paso, &f.group}) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    *field = text.substr(0, comma);
    text.remove_prefix(comma + 1);
  }
  if (f.paso.size() != 1) return std::nullopt;
  f.company = text;
  return f;
}

rt::String<255> buildSignOn() {
  std::string s = SignOnFields::fromSession().joined();
  rt::String<255> signon(s);
  wipe(s);
  return signon;
}

}  // namespace kove
