#pragma once
// The text of a list row: immutable and shared. A copy shares the characters, so a
// row whose text stays can be made again without copying or allocating.
#include <cstddef>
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

  std::string_view view() const { return {chars_.get(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT: read as text
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  bool operator==(const RowText& other) const { return shares(other) || view() == other.view(); }
  bool operator==(std::string_view other) const { return view() == other; }
  bool operator==(const char* other) const { return view() == other; }
  // True when both hold the very same characters, not a copy.
  bool shares(const RowText& other) const { return chars_ == other.chars_ && size_ == other.size_; }

 private:
  std::shared_ptr<const char[]> chars_;  // null for the empty text
  std::size_t size_ = 0;
};

}  // namespace rt
