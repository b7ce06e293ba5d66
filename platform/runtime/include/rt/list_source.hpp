#pragma once
// What a list control shows: rows read from a queue owned by the window's thread.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/export.hpp"
#include "rt/level_log.hpp"
#include "rt/row_text.hpp"
#include "rt/types.hpp"

namespace rt {

// One row as a list shows it. Colours are 0x00BBGGRR; -1 is the list's default.
// Text: what holds the row's text (Windows-1252, trailing blanks removed).
template <class Text>
struct BasicListRow {
  Text text;
  LONG normalFg = -1, normalBg = -1, selectedFg = -1, selectedBg = -1;
  LONG icon = 0;
  LONG level = 1;  // tree lists: depth = |level|, negative = collapsed branch

  template <class Other>
  bool sameLook(const BasicListRow<Other>& o) const {
    return normalFg == o.normalFg && normalBg == o.normalBg && selectedFg == o.selectedFg &&
           selectedBg == o.selectedBg && icon == o.icon && level == o.level;
  }
  // Same row, whatever holds the text.
  template <class Other>
  bool operator==(const BasicListRow<Other>& o) const {
    return sameLook(o) && std::string_view(text) == std::string_view(o.text);
  }
  // The same row, its text read in place.
  BasicListRow<std::string_view> view() const {
    return {text, normalFg, normalBg, selectedFg, selectedBg, icon, level};
  }
};

// A row as the list keeps it: its text shared by every copy.
using ListRow = BasicListRow<RowText>;
// A row as its source hands it over: the text stays the source's own, valid until
// the source next changes.
using SourceRow = BasicListRow<std::string_view>;

// The rows of a list as last read: immutable and shared. Copying them copies one
// pointer, and a row that did not change is the same object in every version of
// the list and in every list and view that holds it. Rows are made in blocks, one
// per reading; a version points at its rows and keeps the blocks they live in.
class KOVE_API ListRows {
 public:
  class Builder;

  ListRows() = default;
  ListRows(std::vector<ListRow> rows);  // NOLINT: plain rows convert
  ListRows(std::initializer_list<ListRow> rows) : ListRows(std::vector<ListRow>(rows)) {}

  std::size_t size() const { return version_->rows.size(); }
  bool empty() const { return version_->rows.empty(); }
  const ListRow& operator[](std::size_t i) const { return *version_->rows[i]; }
  const ListRow& at(std::size_t i) const { return *version_->rows.at(i); }
  // True when row i of both is the very same row, not a copy.
  bool sameRow(std::size_t i, const ListRows& other) const {
    return version_->rows[i] == other.version_->rows[i];
  }
  // True when both are the very same rows.
  bool shares(const ListRows& other) const { return version_ == other.version_; }

  class Iterator {
   public:
    using value_type = ListRow;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(std::vector<const ListRow*>::const_iterator at) : at_(at) {}
    const ListRow& operator*() const { return **at_; }
    const ListRow* operator->() const { return *at_; }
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
    std::vector<const ListRow*>::const_iterator at_;
  };
  Iterator begin() const { return Iterator(version_->rows.begin()); }
  Iterator end() const { return Iterator(version_->rows.end()); }

  // Same rows, shared or not.
  bool operator==(const ListRows& other) const;
  bool operator==(const std::vector<ListRow>& other) const;

 private:
  // Rows that never move once made, in chunks each twice the size of the one before:
  // few allocations, and nothing moved as it grows.
  class Block {
   public:
    explicit Block(std::size_t first = 0) : next_(first > 16 ? first : 16) {}
    template <class Row>
    ListRow& add(Row&& row) {
      if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
        chunks_.emplace_back().reserve(next_);
        next_ *= 2;
      }
      ++size_;
      return chunks_.back().emplace_back(std::forward<Row>(row));
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

   private:
    std::vector<std::vector<ListRow>> chunks_;
    std::size_t next_;  // the size of the next chunk
    std::size_t size_ = 0;
  };
  // A row whose level alone changed, as it was: the same row but for its level.
  // Its level and the level of the row that took its place are kept beside it, so
  // that opening or closing the branch again reads neither row.
  struct Replaced {
    std::size_t at;
    const ListRow* row;
    LONG level;
    LONG levelNow;
  };
  struct Version {
    std::vector<const ListRow*> rows;
    std::vector<std::shared_ptr<const Block>> blocks;  // where the rows live
    std::vector<Replaced> levelReplaced;  // by position, each in a block kept
  };
  explicit ListRows(std::shared_ptr<const Version> version) : version_(std::move(version)) {}
  static std::shared_ptr<const Version> noRows();

  std::shared_ptr<const Version> version_ = noRows();
};

// Makes the next version of a list from the one before: its rows, as many as the
// next version has, each kept unless replaced, and new rows after them.
class KOVE_API ListRows::Builder {
 public:
  // count: how many rows the next version has; the rows past those kept are added.
  Builder(ListRows before, std::size_t count);
  void replace(std::size_t i, ListRow row);
  // Row i as the one kept but for its level; false, and nothing replaced, when it
  // has that level already. A branch opened and closed again takes back the row it
  // had before, so rows opened and closed over and over make no new rows. Called
  // for rows in order.
  bool replaceLevel(std::size_t i, LONG level);
  void add(ListRow row);
  ListRows finish();

 private:
  ListRows before_;
  std::vector<const ListRow*> rows_;
  std::shared_ptr<Block> fresh_;
  std::vector<Replaced> levelReplaced_;
  std::size_t nextReplaced_ = 0;  // the first of before_'s not behind the last row replaced
};

class KOVE_API ListSource {
 public:
  virtual ~ListSource();
  virtual std::size_t rowCount() const = 0;
  // Row pos, 1-based, 1 <= pos <= rowCount(); its text is read before the source
  // changes again.
  virtual SourceRow row(std::size_t pos) const = 0;
  // The user opened or closed the branch at pos from the list itself.
  virtual void setRowLevel(std::size_t pos, LONG level) = 0;

  // A source that counts its changes says so here: version() moves on with every
  // row written, added or removed, and rowVersions() holds, for each row in order,
  // the version at which it was last written. A list then reads only the rows newer
  // than those it holds, and nothing at all while version() stands still. A source
  // that keeps no versions per row is read whole once version() moved; 0 (the
  // default): not counted, every row is read each time.
  virtual std::uint64_t version() const;
  virtual std::span<const std::uint64_t> rowVersions() const;
  // The version of the last write rowVersions() counts: a row added, written or
  // removed. By default every change is such a write.
  virtual std::uint64_t rowsWrittenAt() const;
  // A counted source may count apart the writes of a row's level alone (a branch
  // opened or closed), leaving them out of rowVersions() and logging them here. A
  // row whose level alone was written since a list read it keeps the rest of the
  // row the list holds, and nothing of it is read from the source; while nothing
  // but levels was written, the list looks at no other row.
  virtual const LevelLog* levelLog() const;
};

}  // namespace rt
