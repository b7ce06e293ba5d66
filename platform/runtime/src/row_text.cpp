#include "rt/row_text.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace rt {

RowText::RowText(std::string_view text) : size_(static_cast<std::uint32_t>(text.size())) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("row text too long");
  if (text.size() <= inlineSize) {
    std::copy(text.begin(), text.end(), inline_.begin());
    return;
  }
  // One allocation holds the count of owners and the characters.
  auto chars = std::make_shared_for_overwrite<char[]>(text.size());
  std::copy(text.begin(), text.end(), chars.get());
  shared_ = std::move(chars);
}

}  // namespace rt
