#pragma once
// The new password of kove-host --set-password, never from the command line.
#include <string>

namespace host {

// Typed twice at the terminal (/dev/tty, without echo) when standard input is
// one, else one line of standard input. Windows-1252. InputError when the two
// differ, or the password is empty, too long or not Windows-1252 text.
std::string readNewPassword(const std::string& user);

}  // namespace host
