#pragma once
// What a list control shows: rows read from a queue owned by the window's thread.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {

// One row as a list shows it. Colours are 0x00BBGGRR; -1 is the list's default.
struct ListRow {
  std::string text;  // Windows-1252, trailing blanks removed
  LONG normalFg = -1, normalBg = -1, selectedFg = -1, selectedBg = -1;
  LONG icon = 0;
  LONG level = 1;  // tree lists: depth = |level|, negative = collapsed branch
  bool operator==(const ListRow&) const = default;
};

// The rows of a list as last read: immutable and shared. Copying them copies one
// pointer, and a row that did not change is the same object in every list and
// view that holds it.
class KOVE_API ListRows {
 public:
  using Row = std::shared_ptr<const ListRow>;

  ListRows() = default;
  ListRows(std::vector<ListRow> rows);  // NOLINT: plain rows convert
  ListRows(std::initializer_list<ListRow> rows) : ListRows(std::vector<ListRow>(rows)) {}
  explicit ListRows(std::vector<Row> rows);

  std::size_t size() const { return rows_->size(); }
  bool empty() const { return rows_->empty(); }
  const ListRow& operator[](std::size_t i) const { return *(*rows_)[i]; }
  // Row i itself, to share it.
  const Row& shared(std::size_t i) const { return (*rows_)[i]; }

  class Iterator {
   public:
    using value_type = ListRow;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(std::vector<Row>::const_iterator at) : at_(at) {}
    const ListRow& operator*() const { return **at_; }
    const ListRow* operator->() const { return at_->get(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const Iterator&) const = default;

   private:
    std::vector<Row>::const_iterator at_;
  };
  Iterator begin() const { return Iterator(rows_->begin()); }
  Iterator end() const { return Iterator(rows_->end()); }

  // True when both are the very same rows, not copies.
  bool shares(const ListRows& other) const { return rows_ == other.rows_; }
  // Same rows, shared or not.
  bool operator==(const ListRows& other) const;
  bool operator==(const std::vector<ListRow>& other) const;

 private:
  std::shared_ptr<const std::vector<Row>> rows_ = noRows();
  static std::shared_ptr<const std::vector<Row>> noRows();
};

class KOVE_API ListSource {
 public:
  virtual ~ListSource();
  virtual std::size_t rowCount() const = 0;
  // Row pos, 1-based, 1 <= pos <= rowCount().
  virtual ListRow row(std::size_t pos) const = 0;
  // The user opened or closed the branch at pos from the list itself.
  virtual void setRowLevel(std::size_t pos, LONG level) = 0;

  // A source that counts its changes says so here: version() moves on with every
  // row written, added or removed, and rowVersion(pos) is the version at which row
  // pos was last written. A list then reads only the rows newer than those it holds,
  // and nothing at all while version() stands still. 0 (the default): not counted,
  // every row is read each time.
  virtual std::uint64_t version() const;
  virtual std::uint64_t rowVersion(std::size_t pos) const;
};

}  // namespace rt
