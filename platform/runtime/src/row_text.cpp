#include "rt/row_text.hpp"

#include <algorithm>

namespace rt {

RowText::RowText(std::string_view text) : size_(text.size()) {
  if (text.empty()) return;
  // One allocation holds the count of owners and the characters.
  auto chars = std::make_shared_for_overwrite<char[]>(text.size());
  std::copy(text.begin(), text.end(), chars.get());
  chars_ = std::move(chars);
}

}  // namespace rt
