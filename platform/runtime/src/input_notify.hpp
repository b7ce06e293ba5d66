#pragma once
// How postEvent tells the input observer in force, if any.
#include "rt/events.hpp"

namespace rt::detail {

void notifyPosted(int windowId, const Event& e);

}  // namespace rt::detail
