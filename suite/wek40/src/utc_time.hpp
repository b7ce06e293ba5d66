#pragma once
// Times as the audit and the lockout keep them: UTC text that sorts as time
// does ("2026-12-29 17:20:05").
#include <chrono>
#include <string>

namespace wek40 {

std::string utcText(std::chrono::system_clock::time_point at);

}  // namespace wek40
