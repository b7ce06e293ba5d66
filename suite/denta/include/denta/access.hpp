#pragma once
// The file access objects of the data module: one FileManager per data file and
// per thread, created on the thread's first use.
#include <cstddef>
#include <span>
#include <string_view>

#include "rt/export.hpp"
#include "wl/file_manager.hpp"

namespace denta {
inline constexpr std::size_t accessCount = 350;
// The file codes, in order ("ACC" ... "WAD").
KOVE_API std::span<const std::string_view> accessCodes();
// The calling thread's access object number i (0-based, i < accessCount).
KOVE_API wl::FileManager& accessObject(std::size_t i);
// The calling thread's access object of a file code, or nullptr.
KOVE_API wl::FileManager* accessObject(std::string_view code);
}  // namespace denta

// ACCESS:ACC ... ACCESS:WAD, each the calling thread's instance.
namespace ACCESS {
#define DENTA_ACCESS(code) KOVE_API wl::FileManager& code();
#include "denta/access_codes.inc"
#undef DENTA_ACCESS
}  // namespace ACCESS
