#pragma once
// Password hashes as libsodium makes them: Argon2id, memory-hard, each with its
// own salt and cost, in the self-describing string form.
#include <string>
#include <string_view>

namespace wek40 {

// Throws RightsStoreError when libsodium cannot start or runs out of memory.
std::string passwordHash(std::string_view password);
// Whether password is the one hash was made from; a malformed hash matches none.
bool passwordMatches(const std::string& hash, std::string_view password);

}  // namespace wek40
