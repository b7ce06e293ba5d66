#pragma once
// The audit's actions by the names the stores keep.
#include <optional>
#include <string>
#include <string_view>

#include "rights_table.hpp"
#include "wek40/rights_store.hpp"

namespace wek40 {

std::optional<AuditAction> auditActionNamed(std::string_view name);

// What a grant or revoke asked for, as its refusal is recorded and logged:
// "grant 1 0 1 0", "grant" (no bytes given), "revoke".
std::string keyChangeAsked(bool revoking, const std::optional<KeyRights>& bytes);

}  // namespace wek40
