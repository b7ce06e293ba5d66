#pragma once
// Codes of the window library: levels returned by manager operations, requests a
// window runs under, responses it leaves.
#include "rt/types.hpp"

namespace wl {

namespace level {
inline constexpr BYTE Benign = 0;
inline constexpr BYTE User = 1;
inline constexpr BYTE Program = 2;
inline constexpr BYTE Fatal = 3;
inline constexpr BYTE Cancel = 4;
inline constexpr BYTE Notify = 5;  // the event is dealt with: no default handling
}  // namespace level

namespace request {
inline constexpr BYTE None = 0;
inline constexpr BYTE Insert = 1;
inline constexpr BYTE Change = 2;
inline constexpr BYTE Delete = 3;
inline constexpr BYTE Select = 4;
inline constexpr BYTE Process = 5;
inline constexpr BYTE View = 6;
}  // namespace request

namespace response {
inline constexpr BYTE Completed = 1;
inline constexpr BYTE Cancelled = 2;
}  // namespace response

}  // namespace wl
