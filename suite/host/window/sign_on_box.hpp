#pragma once
// The box that tells a user the sign-on was refused, before anything opens.
#include <string>

namespace host {

// text: Windows-1252. Returns when the user closes the box.
void showSignOnRefused(const std::string& text);

}  // namespace host
