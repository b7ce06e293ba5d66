#pragma once
// The server's words as a message carries them: one line, no trailing newline.
#include <string>

namespace wek40 {

inline std::string serverWords(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace wek40
