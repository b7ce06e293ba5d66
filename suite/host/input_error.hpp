#pragma once
// What the user gave the host cannot be used: the command line, the configuration,
// a script, a recording's file or the module. The host says why in one line and
// ends with exitRefused; each kind below adds only where its message comes from.
#include <stdexcept>

namespace host {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
