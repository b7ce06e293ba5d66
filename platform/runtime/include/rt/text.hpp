#pragma once
// Fixed-width Windows-1252 texts: cut and blank-filled on assignment, compared
// without trailing blanks, upper-cased over the Windows-1252 letters.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "rt/export.hpp"

namespace rt {

// The text without its trailing blanks.
constexpr std::string_view clip(std::string_view s) {
  std::size_t n = s.size();
  // Fixed-width fields end mostly in blanks: eight at a time first.
  constexpr std::string_view eightBlanks = "        ";
  while (n >= eightBlanks.size() && s.substr(n - eightBlanks.size(), eightBlanks.size()) == eightBlanks)
    n -= eightBlanks.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// Upper case of one Windows-1252 byte (accented letters included).
KOVE_API char upper(char c);
// The same by a table of the 256 bytes, for loops over many texts.
KOVE_API const std::array<char, 256>& upperTable();
// Upper case of a Windows-1252 text.
KOVE_API std::string upper(std::string_view s);
// Both texts equal once trailing blanks are removed.
KOVE_API bool sameText(std::string_view a, std::string_view b);
// Both texts equal once trailing blanks are removed and upper-cased.
KOVE_API bool sameTextNoCase(std::string_view a, std::string_view b);

// Windows-1252 to UTF-8, for the view's edge.
KOVE_API std::string toUtf8(std::string_view cp1252);
// UTF-8 to Windows-1252; a character that Windows-1252 lacks becomes '?'.
KOVE_API std::string fromUtf8(std::string_view utf8);

// A STRING(N): exactly N bytes, blank-filled on the right.
template <std::size_t N>
class String {
 public:
  static_assert(N > 0);
  String() { data_.fill(' '); }
  String(std::string_view s) { assign(s); }  // NOLINT: texts convert as in the suite
  String& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  template <std::size_t M>
  String& operator=(const String<M>& other) {
    assign(other.view());
    return *this;
  }

  // All N bytes, blanks included.
  std::string_view view() const { return {data_.data(), N}; }
  // The value without trailing blanks.
  std::string_view clipped() const { return clip(view()); }
  std::string str() const { return std::string(clipped()); }
  bool blank() const { return clipped().empty(); }
  char& operator[](std::size_t i) { return data_[i]; }
  char operator[](std::size_t i) const { return data_[i]; }
  static constexpr std::size_t size() { return N; }

  friend bool operator==(const String& a, std::string_view b) { return sameText(a.view(), b); }
  template <std::size_t M>
  friend bool operator==(const String& a, const String<M>& b) {
    return sameText(a.view(), b.view());
  }

 private:
  void assign(std::string_view s) {
    data_.fill(' ');
    s.copy(data_.data(), s.size() < N ? s.size() : N);
  }
  std::array<char, N> data_{};
};

}  // namespace rt
