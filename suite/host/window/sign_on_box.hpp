#pragma once
// The boxes that tell a user why no menu opens, before anything opens. Shown
// through the runtime's backend, as every box of the suite is.
#include <string>

namespace host {

// text: Windows-1252. Returns when the user closes the box.
void showSignOnRefused(const std::string& text);
// The store could not say whether the sign-on holds: its words are the detail.
void showSignOnFailed(const std::string& why);

}  // namespace host
