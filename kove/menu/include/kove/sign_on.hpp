#pragma once
// The administration program's sign-on: user,password,step,group,company.
#include "rt/text.hpp"

namespace kove {

// Built from the session; it holds the password, so it is never written anywhere.
rt::String<255> buildSignOn();

}  // namespace kove
