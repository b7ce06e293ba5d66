#pragma once
// The administration program's sign-on: user,password,step,group,company. The
// program reads it by its commas, so a comma in any field but the last (the
// company takes the rest) would shift the fields behind it.
#include <optional>
#include <string>
#include <string_view>

#include "rt/text.hpp"

namespace kove {

struct SignOnFields {
  std::string user, password, paso, group, company;

  // The session's values: the GLO texts whole, the step its one character (a
  // blank when empty).
  static SignOnFields fromSession();
  // The fields joined by commas, with password in the password's place.
  std::string joined(std::string_view shownPassword) const;
  std::string joined() const { return joined(password); }
  std::size_t joinedSize() const;
  // True when a field other than the company holds a comma.
  bool holdsComma() const;
  // Compared as the program takes them: the command line loses trailing blanks.
  bool readsAs(const SignOnFields& meant) const;

  SignOnFields() = default;
  SignOnFields(const SignOnFields&) = default;
  SignOnFields& operator=(const SignOnFields&) = default;
  // Leaves no copy of the password behind in freed memory.
  ~SignOnFields();
};

// The fields as the administration program reads them, nullopt when it would
// refuse the text.
std::optional<SignOnFields> readSignOn(std::string_view text);

// Built from the session; it holds the password, so it is never written anywhere.
rt::String<255> buildSignOn();

}  // namespace kove
