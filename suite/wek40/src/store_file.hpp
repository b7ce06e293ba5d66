#pragma once
// Making a store file that programs starting at the same moment may open.
#include <functional>
#include <string>

#include "rights_store.hpp"

namespace wek40 {

// Makes the store file that fill fills unless one is there already; an empty
// file (made by hand, or by a program that opened the name before any store
// was made) counts as none. The store is built under a name of its own and put
// in place whole, so no program ever opens half a store, and of programs making
// it at once one puts it in place and the others keep theirs out. True when this
// call made it. Throws RightsStoreError, or what fill throws.
bool createStoreFile(const std::string& path, const std::function<void(RightsStore&)>& fill);

}  // namespace wek40
