// The administration program's sign-on: any argument is split or refused, and the
// logged line is one line that no field can forge.
#include <cstdint>
#include <cstring>
#include <string>

#include "input_file.hpp"
#include "sign_on.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A command-line argument ends at its first NUL.
  const auto* text = reinterpret_cast<const char*>(data);
  const std::string argument(text, strnlen(text, size));
  std::string error;
  const auto signOn = zaplo::parseSignOn(argument, error);
  if (!signOn) {
    fuzz::require(!error.empty(), "a refusal without a reason");
    return 0;
  }
  fuzz::require(signOn->paso.size() == 1, "paso of other than one character");
  fuzz::require(signOn->user.find(',') == std::string_view::npos, "a comma inside the user");
  const std::string line = zaplo::signOnLine(*signOn);
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    fuzz::require(byte >= 0x20 && byte != 0x7F, "a control character in the logged line");
  }
  return 0;
}
