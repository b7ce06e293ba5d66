#pragma once
// The sibling modules of the suite, each with Init and Kill. Either manager may be
// empty (nullptr) and is passed on as given.
#include "rt/export.hpp"

namespace wl {
class ErrorClass;
class INIClass;
}  // namespace wl

// X(NAME) for each sibling module.
#define KOVE_FOR_EACH_SIBLING(X) \
  X(NIRO) X(NIROX) X(GONDA) X(SUMBA) X(PAXU) X(VELTA) X(DENTA) X(HUP) X(TREKA) X(VORIS)

#define KOVE_DECLARE_SIBLING(NAME)                                   \
  namespace NAME {                                                   \
  KOVE_API void Init(wl::ErrorClass* errors, wl::INIClass* settings); \
  KOVE_API void Kill();                                              \
  }
KOVE_FOR_EACH_SIBLING(KOVE_DECLARE_SIBLING)
#undef KOVE_DECLARE_SIBLING
