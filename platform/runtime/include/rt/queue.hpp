#pragma once
// A queue of records with its one record buffer, through which every operation
// works, as the suite's procedures use them. Owned by one thread. Its rows may be
// shared, immutable, with other queues (share()) until it first changes them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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
    own().push_back(rec);
    written_.push_back(counted());
    pointer_ = rows_.size();
  }
  // Copies row pos (1-based) into the buffer.
  int get(std::size_t pos) {
    const std::vector<R>& rows = this->rows();
    if (pos < 1 || pos > rows.size()) return EntryNotFound;
    rec = rows[pos - 1];
    pointer_ = pos;
    return NoError;
  }
  // Copies the first row whose field equals the buffer's field (trailing blanks ignored).
  template <class F>
  int get(F R::*key) {
    const std::vector<R>& rows = this->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (detail::sameKey(rows[i].*key, rec.*key)) return get(i + 1);
    }
    return EntryNotFound;
  }
  // Overwrites the row at the current position with the buffer.
  int put() {
    if (pointer_ < 1 || pointer_ > records()) return EntryNotFound;
    // A put that changes nothing leaves shared rows shared.
    if (detail::sameRecord(rows()[pointer_ - 1], rec)) return NoError;
    own()[pointer_ - 1] = rec;
    written_[pointer_ - 1] = counted();
    return NoError;
  }
  std::size_t records() const { return rows().size(); }
  // The position of the row last fetched, appended or put; 0 for none.
  std::size_t pointer() const { return pointer_; }
  // Removes every row; the buffer keeps its value.
  void free() {
    rows_.clear();
    shared_.reset();
    written_.clear();
    counted();
    pointer_ = 0;
  }
  // Read access to row pos (1-based) without touching the buffer; pos must exist.
  // A reference lasts until the queue next changes.
  const R& at(std::size_t pos) const { return rows().at(pos - 1); }
  // Every row in order (row pos at pos - 1), for a loop that reads them all; like
  // a reference from at(), it lasts until the queue next changes.
  std::span<const R> all() const { return rows(); }
  // Write access to row pos; the row counts as written.
  R& at(std::size_t pos) {
    written_.at(pos - 1) = counted();
    return own().at(pos - 1);
  }

  // Replaces every row with rows shared with other queues, as if each had been
  // added (the last one current); the buffer keeps its value. The first change
  // to a row copies them all into the queue's own.
  void share(std::shared_ptr<const std::vector<R>> rows) {
    free();
    shared_ = std::move(rows);
    written_.reserve(shared_->size());
    for (std::size_t i = 0; i < shared_->size(); ++i) written_.push_back(counted());
    pointer_ = shared_->size();
  }
  // Every row, in order.
  const std::vector<R>& rows() const { return shared_ ? *shared_ : rows_; }

  // Moves on with every row added, written or removed.
  std::uint64_t version() const { return version_; }
  // The version at which each row was last added or written, in row order.
  std::span<const std::uint64_t> writtenVersions() const { return written_; }
  // The version of the last row added, written or removed that writtenVersions()
  // counts.
  std::uint64_t lastCountedWrite() const { return lastCounted_; }

 protected:
  // For a queue that counts some writes of its own apart: row pos written without
  // counting it in writtenVersions(), and the version such a write takes.
  R& uncounted(std::size_t pos) { return own().at(pos - 1); }
  // Every row, to write in place without counting the writes; like all(), it lasts
  // until the queue next changes.
  std::span<R> uncountedRows() { return own(); }
  std::uint64_t nextVersion() { return ++version_; }

 private:
  std::uint64_t counted() { return lastCounted_ = ++version_; }
  std::vector<R>& own() {
    if (shared_) {
      rows_.assign(shared_->begin(), shared_->end());
      shared_.reset();
    }
    return rows_;
  }

  std::vector<R> rows_;  // the rows, unless shared_ holds them
  std::shared_ptr<const std::vector<R>> shared_;
  std::vector<std::uint64_t> written_;  // per row
  std::uint64_t version_ = 0;
  std::uint64_t lastCounted_ = 0;
  std::size_t pointer_ = 0;
};

}  // namespace rt
