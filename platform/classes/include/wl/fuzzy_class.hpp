#pragma once
// Fuzzy text matching: scores how well a query matches a text.
#include <string_view>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace wl {

class KOVE_API FuzzyClass {
 public:
  static constexpr BYTE IgnoreCase = 1;  // option 1: letter case does not count
  static constexpr BYTE WordOnly = 2;    // option 2: the query must start a word
  void Init();
  void Kill();
  void SetOption(BYTE option, BYTE value);
  BYTE Option(BYTE option) const;
  // 0 for no match, up to 100 for the query found whole at the start: 100 at the
  // start, 90 at a later word, 75 inside a word, 1..59 for its letters in order but
  // apart (60 * query length / shortest stretch holding them). Blanks at the end of
  // either text do not count.
  BYTE Match(std::string_view text, std::string_view query) const;

 private:
  bool ignoreCase_ = false;
  bool wordOnly_ = false;
  bool ready_ = false;
};

}  // namespace wl
