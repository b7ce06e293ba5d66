/*
 * Turns a clock time into fixed-width UTC text, using gmtime_r because it fills the caller's
 * buffer, not shared storage.
 */
#include "utc_time.hpp"

#include <ctime>

namespace wek40 {

std::string utcText(std::chrono::system_clock::time_point at) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace wek40
