#pragma once
// How postEvent tells the input observer in force, if any.
#include <string>

#include "rt/events.hpp"

namespace rt::detail {

void notifyPosted(int windowId, const Event& e);
void notifyEdited(int windowId, int field, const std::string& value);

}  // namespace rt::detail
