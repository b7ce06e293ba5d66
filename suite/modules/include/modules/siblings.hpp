#pragma once
// The sibling modules of the suite, each with Init and Kill. Either manager may be
// empty (nullptr) and is passed on as given.
#include "rt/export.hpp"

namespace wl {
class ErrorClass;
class INIClass;
}  // namespace wl

#define KOVE_SIBLING(NAME)                                          \
  namespace NAME {                                                  \
  KOVE_API void Init(wl::ErrorClass* errors, wl::INIClass* settings); \
  KOVE_API void Kill();                                             \
  }
KOVE_SIBLING(NIRO)
KOVE_SIBLING(NIROX)
KOVE_SIBLING(GONDA)
KOVE_SIBLING(SUMBA)
KOVE_SIBLING(PAXU)
KOVE_SIBLING(VELTA)
KOVE_SIBLING(DENTA)
KOVE_SIBLING(HUP)
KOVE_SIBLING(TREKA)
KOVE_SIBLING(VORIS)
#undef KOVE_SIBLING
