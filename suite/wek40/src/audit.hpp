#pragma once
// The audit's actions by the names the stores keep.
#include <optional>
#include <string_view>

#include "wek40/rights_store.hpp"

namespace wek40 {

std::optional<AuditAction> auditActionNamed(std::string_view name);

}  // namespace wek40
