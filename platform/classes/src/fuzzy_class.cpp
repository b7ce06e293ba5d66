#include "wl/fuzzy_class.hpp"

#include <algorithm>
#include <string>

#include "rt/text.hpp"

// Scores, from best to worst (texts taken without trailing blanks):
//   100     the whole query starts the text;
//    90     the whole query starts a later word;
//    75     the whole query stands inside a word;
//   1..59   the query's letters appear in order but apart: 60 * query length / length
//           of the shortest stretch of text holding them, rounded down, at least 1;
//     0     no match, an empty query, or a matcher not initialised.
// With IgnoreCase, letters compare in upper case (Windows-1252, accents included).
// With WordOnly, only matches whose first letter starts a word count.
namespace wl {

namespace {

constexpr BYTE AtStart = 100;
constexpr BYTE AtWord = 90;
constexpr BYTE InsideWord = 75;
constexpr int ApartCeiling = 60;

// Blanks, ASCII punctuation and the Windows-1252 marks that part words in Spanish
// texts (inverted marks, guillemets, curly quotes, dashes, middle dot, no-break space).
bool partsWords(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x80) {
    return !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
  }
  constexpr std::string_view marks = "\x91\x92\x93\x94\x96\x97\xA0\xA1\xAB\xB7\xBB\xBF";
  return marks.find(c) != std::string_view::npos;
}

bool startsWord(std::string_view text, std::size_t pos) {
  return pos == 0 || partsWords(text[pos - 1]);
}

// Length of the shortest stretch of text, beginning at an allowed position, that
// holds the query's letters in order; 0 when there is none.
std::size_t shortestSpan(std::string_view text, std::string_view query, bool wordOnly) {
  std::size_t best = 0;
  for (std::size_t start = 0; start < text.size(); ++start) {
    if (text[start] != query.front() || (wordOnly && !startsWord(text, start))) continue;
    std::size_t q = 1;
    std::size_t pos = start + 1;
    for (; pos < text.size() && q < query.size(); ++pos) {
      if (text[pos] == query[q]) ++q;
    }
    if (q < query.size()) break;  // later starts cannot find the rest either
    const std::size_t span = pos - start;
    if (best == 0 || span < best) best = span;
  }
  return best;
}

}  // namespace

void FuzzyClass::Init() {
  ignoreCase_ = false;
  wordOnly_ = false;
  ready_ = true;
}

void FuzzyClass::Kill() { ready_ = false; }

void FuzzyClass::SetOption(BYTE option, BYTE value) {
  if (option == IgnoreCase) ignoreCase_ = value != 0;
  if (option == WordOnly) wordOnly_ = value != 0;
}

BYTE FuzzyClass::Option(BYTE option) const {
  if (option == IgnoreCase) return ignoreCase_ ? 1 : 0;
  if (option == WordOnly) return wordOnly_ ? 1 : 0;
  return 0;
}

BYTE FuzzyClass::Match(std::string_view text, std::string_view query) const {
  if (!ready_) return 0;
  std::string t(rt::clip(text));
  std::string q(rt::clip(query));
  if (q.empty() || q.size() > t.size()) return 0;
  if (ignoreCase_) {
    t = rt::upper(t);
    q = rt::upper(q);
  }
  BYTE best = 0;
  for (auto pos = t.find(q); pos != std::string::npos; pos = t.find(q, pos + 1)) {
    const BYTE score = pos == 0 ? AtStart : startsWord(t, pos) ? AtWord : InsideWord;
    if (wordOnly_ && score == InsideWord) continue;
    best = std::max(best, score);
  }
  if (best != 0) return best;
  const std::size_t span = shortestSpan(t, q, wordOnly_);
  if (span == 0) return 0;
  return static_cast<BYTE>(std::max<std::size_t>(1, ApartCeiling * q.size() / span));
}

}  // namespace wl
