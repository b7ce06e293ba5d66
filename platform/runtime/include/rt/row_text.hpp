#pragma once
// The text of a list row, immutable. A short text lives in the row itself; a longer
// one is shared by every copy. Either way a row whose text stays is made again
// without allocating, and comparing it reads no memory of its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rt/export.hpp"

namespace rt {

class KOVE_API RowText {
 public:
  RowText() = default;
  RowText(std::string_view text);   // NOLINT: texts convert
  RowText(const std::string& text) : RowText(std::string_view(text)) {}  // NOLINT
  RowText(const char* text) : RowText(std::string_view(text)) {}         // NOLINT

  std::string_view view() const { return {shared_ ? shared_.get() : inline_.data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT: read as text
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return size_; }

  bool operator==(const RowText& other) const { return shares(other) || view() == other.view(); }
  bool operator==(std::string_view other) const { return view() == other; }
  bool operator==(const char* other) const { return view() == other; }
  // True when both hold the very same shared characters (long texts), not a copy.
  bool shares(const RowText& other) const { return shared_ && shared_ == other.shared_; }

 private:
  static constexpr std::size_t inlineSize = 28;
  std::shared_ptr<const char[]> shared_;  // for texts longer than inlineSize
  std::uint32_t size_ = 0;
  std::array<char, inlineSize> inline_{};
};

}  // namespace rt
