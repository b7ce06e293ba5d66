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
  // 0 for no match, up to 100 for the query found whole at the start.
  BYTE Match(std::string_view text, std::string_view query) const;

 private:
  bool ignoreCase_ = false;
  bool wordOnly_ = false;
  bool ready_ = false;
};

}  // namespace wl
