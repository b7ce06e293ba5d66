#include "rt/list_source.hpp"

#include <algorithm>

namespace rt {
namespace {

// The blocks are copied into one once they hold more than four times the list's
// rows: a version keeps at most a few times the rows it shows, and each copy of
// the whole list is paid for by the many changed rows that came before it.
bool wasteful(std::size_t held, std::size_t rows) { return held > 4 * rows + 64; }

}  // namespace

ListRows::ListRows(std::vector<ListRow> rows) {
  Builder b(ListRows(), rows.size());
  for (ListRow& row : rows) b.add(std::move(row));
  *this = b.finish();
}

std::shared_ptr<const ListRows::Version> ListRows::noRows() {
  // Shared by every empty list: an empty list allocates nothing.
  static const auto none = std::make_shared<const Version>();
  return none;
}

bool ListRows::operator==(const ListRows& other) const {
  if (shares(other)) return true;
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    if (!sameRow(i, other) && (*this)[i] != other[i]) return false;
  }
  return true;
}

bool ListRows::operator==(const std::vector<ListRow>& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

ListRows::Builder::Builder(ListRows before, std::size_t count)
    // A list read for the first time is all new rows.
    : before_(std::move(before)), fresh_(std::make_shared<Block>(before_.empty() ? count : 0)) {
  // One copy of the pointers kept: copying them run by run, between the rows that
  // changed, cost more than the copy.
  const auto& held = before_.version_->rows;
  rows_.reserve(count);
  rows_.assign(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(std::min(count, held.size())));
  // Rows opened and closed over and over: as many as the last time.
  levelReplaced_.reserve(before_.version_->levelReplaced.size());
}

void ListRows::Builder::replace(std::size_t i, ListRow row) { rows_.at(i) = &fresh_->add(std::move(row)); }

bool ListRows::Builder::replaceLevel(std::size_t i, LONG level) {
  const std::vector<Replaced>& before = before_.version_->levelReplaced;
  while (nextReplaced_ < before.size() && before[nextReplaced_].at < i) ++nextReplaced_;
  const Replaced* was = nextReplaced_ < before.size() && before[nextReplaced_].at == i ? &before[nextReplaced_] : nullptr;
  const ListRow* held = rows_.at(i);
  const LONG heldLevel = was ? was->levelNow : held->level;
  if (heldLevel == level) return false;
  if (was && was->level == level) {
    rows_[i] = was->row;
  } else {
    ListRow& copy = fresh_->add(*held);
    copy.level = level;
    rows_[i] = &copy;
  }
  levelReplaced_.push_back({i, held, heldLevel, level});
  return true;
}

void ListRows::Builder::add(ListRow row) { rows_.push_back(&fresh_->add(std::move(row))); }

ListRows ListRows::Builder::finish() {
  auto version = std::make_shared<Version>();
  std::size_t held = fresh_->size();
  for (const auto& b : before_.version_->blocks) held += b->size();
  if (wasteful(held, rows_.size())) {
    // Every row into one new block.
    auto all = std::make_shared<Block>(rows_.size());
    for (const ListRow*& row : rows_) row = &all->add(*row);
    fresh_ = std::move(all);
    levelReplaced_.clear();  // their blocks go
  } else {
    version->blocks = before_.version_->blocks;
  }
  version->rows = std::move(rows_);
  version->levelReplaced = std::move(levelReplaced_);
  if (!fresh_->empty()) version->blocks.push_back(std::move(fresh_));
  return ListRows(std::shared_ptr<const Version>(std::move(version)));
}

ListSource::~ListSource() = default;

std::uint64_t ListSource::version() const { return 0; }

std::span<const std::uint64_t> ListSource::rowVersions() const { return {}; }

std::uint64_t ListSource::rowsWrittenAt() const { return version(); }

const LevelLog* ListSource::levelLog() const { return nullptr; }

}  // namespace rt
