#pragma once
// Procedures of the sibling modules that the menu starts. Each opens a small window
// of its own that names it, on the calling thread, and returns when it closes.
#include <string_view>

#include "rt/export.hpp"

// Exported by NIRO.
namespace Rave {
KOVE_API void SlcEMP();
KOVE_API void BrwOFI();
KOVE_API void BrwIDD();
KOVE_API void BrwRIS();
KOVE_API void BrwAGR();
}  // namespace Rave
namespace Niro {
KOVE_API void BrwOFIOHA();
KOVE_API void BrwOFIOHAV();
}  // namespace Niro
// Exported by NIROX.
namespace Ravex {
KOVE_API void WinRptHJV();
}
namespace Nirox {
KOVE_API void WinClaHJV();
KOVE_API void WinRptOID();
}  // namespace Nirox
// Exported by VELTA.
namespace Velta {
KOVE_API void BrwEPRX();
KOVE_API void BrwCURCHA();
KOVE_API void BrwHABT();
KOVE_API void BrwRFM();
}  // namespace Velta
namespace Pek4 {
KOVE_API void BrwTET();
KOVE_API void BrwITT();
KOVE_API void BrwHAB();
}  // namespace Pek4
// Exported by VORIS.
namespace Pek3 {
KOVE_API void BrwMTR();
}
// Exported by GONDA.
namespace Gon {
KOVE_API void BrwDCT();
}
// Exported by TREKA.
namespace Treka {
KOVE_API void BrwBAT();
}
