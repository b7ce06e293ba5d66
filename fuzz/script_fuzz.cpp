// Scripts: any text is either read whole into steps or refused at one of its lines.
#include <algorithm>
#include <cstdint>
#include <string>

#include "input_file.hpp"
#include "script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  try {
    int previous = 0;
    for (const host::ScriptStep& step : host::parseScriptText(text, "FUZZ.KVS")) {
      fuzz::require(step.line > previous && step.line <= lines, "a step out of its line order");
      fuzz::require(!step.command.empty(), "a step without an action");
      previous = step.line;
    }
  } catch (const host::ScriptError& e) {
    fuzz::require(std::string_view(e.what()).starts_with("FUZZ.KVS:"), "an error that names no line");
  }
  return 0;
}
