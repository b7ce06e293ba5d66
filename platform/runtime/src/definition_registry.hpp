#pragma once
// The registry's shared handle to a definition, for windows that must keep the
// definition they were created from whatever is registered later.
#include <memory>
#include <string_view>

#include "rt/definition.hpp"

namespace rt {

std::shared_ptr<const WindowDef> sharedDefinition(std::string_view definition,
                                                  std::string_view label);

}  // namespace rt
