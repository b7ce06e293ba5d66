#pragma once
// A queue of records with its one record buffer, through which every operation
// works, as the suite's procedures use them. Owned by one thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "rt/text.hpp"

namespace rt {

// Error codes of queue operations: an absent row is a code, never an exception.
inline constexpr int NoError = 0;
inline constexpr int EntryNotFound = 30;

namespace detail {
template <class F>
bool sameKey(const F& a, const F& b) {
  if constexpr (requires { a.view(); }) {
    return sameText(a.view(), b.view());
  } else {
    return a == b;
  }
}
// Whether a put would leave the row as it was. Byte equality of plain records: a
// difference in padding alone only costs the lists a needless read.
template <class R>
bool sameRecord(const R& a, const R& b) {
  if constexpr (std::is_trivially_copyable_v<R>) {
    return std::memcmp(&a, &b, sizeof(R)) == 0;
  } else {
    return false;
  }
}
}  // namespace detail

template <class R>
class Queue {
 public:
  R rec{};  // the record buffer

  // Appends a copy of the buffer; it becomes the current position.
  void add() {
    rows_.push_back(rec);
    written_.push_back(++version_);
    pointer_ = rows_.size();
  }
  // Copies row pos (1-based) into the buffer.
  int get(std::size_t pos) {
    if (pos < 1 || pos > rows_.size()) return EntryNotFound;
    rec = rows_[pos - 1];
    pointer_ = pos;
    return NoError;
  }
  // Copies the first row whose field equals the buffer's field (trailing blanks ignored).
  template <class F>
  int get(F R::*key) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (detail::sameKey(rows_[i].*key, rec.*key)) return get(i + 1);
    }
    return EntryNotFound;
  }
  // Overwrites the row at the current position with the buffer.
  int put() {
    if (pointer_ < 1 || pointer_ > rows_.size()) return EntryNotFound;
    R& row = rows_[pointer_ - 1];
    if (detail::sameRecord(row, rec)) return NoError;
    row = rec;
    written_[pointer_ - 1] = ++version_;
    return NoError;
  }
  std::size_t records() const { return rows_.size(); }
  // The position of the row last fetched, appended or put; 0 for none.
  std::size_t pointer() const { return pointer_; }
  // Removes every row; the buffer keeps its value.
  void free() {
    rows_.clear();
    written_.clear();
    ++version_;
    pointer_ = 0;
  }
  // Read access to row pos (1-based) without touching the buffer; pos must exist.
  const R& at(std::size_t pos) const { return rows_.at(pos - 1); }
  // Every row in order (row pos at pos - 1), for a loop that reads them all.
  std::span<const R> all() const { return rows_; }
  // Write access to row pos; the row counts as written.
  R& at(std::size_t pos) {
    written_.at(pos - 1) = ++version_;
    return rows_.at(pos - 1);
  }

  // Moves on with every row added, written or removed.
  std::uint64_t version() const { return version_; }
  // The version at which each row was last added or written, in row order.
  std::span<const std::uint64_t> writtenVersions() const { return written_; }

 protected:
  // For a queue that counts some writes of its own apart: row pos written without
  // counting it in writtenVersions(), and the version such a write takes.
  R& uncounted(std::size_t pos) { return rows_.at(pos - 1); }
  std::uint64_t nextVersion() { return ++version_; }

 private:
  std::vector<R> rows_;
  std::vector<std::uint64_t> written_;  // per row
  std::uint64_t version_ = 0;
  std::size_t pointer_ = 0;
};

}  // namespace rt
