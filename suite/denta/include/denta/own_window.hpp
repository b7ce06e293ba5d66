#pragma once
// The small windows that the suite's stand-in procedures open for themselves.
#include <string_view>
#include <vector>

#include "rt/export.hpp"
#include "rt/window.hpp"

namespace denta {

// Creates the window label of a registered definition, titles it (when a title is
// given), opens it on the calling thread and runs its accept loop until it closes.
// Everything is kept on the heap: the caller may run on a 25000-byte stack.
KOVE_API void runOwnWindow(std::string_view definition, std::string_view label,
                           std::vector<rt::Binding> bindings = {}, std::string_view title = {});

}  // namespace denta
