#include "rt/list_source.hpp"

#include <algorithm>

namespace rt {

ListRows::ListRows(std::vector<ListRow> rows) {
  std::vector<Row> shared;
  shared.reserve(rows.size());
  for (ListRow& row : rows) shared.push_back(std::make_shared<const ListRow>(std::move(row)));
  rows_ = std::make_shared<const std::vector<Row>>(std::move(shared));
}

ListRows::ListRows(std::vector<Row> rows)
    : rows_(std::make_shared<const std::vector<Row>>(std::move(rows))) {}

std::shared_ptr<const std::vector<ListRows::Row>> ListRows::noRows() {
  // Shared by every empty list: an empty list allocates nothing.
  static const auto none = std::make_shared<const std::vector<Row>>();
  return none;
}

bool ListRows::operator==(const ListRows& other) const {
  if (rows_ == other.rows_) return true;
  return std::equal(rows_->begin(), rows_->end(), other.rows_->begin(), other.rows_->end(),
                    [](const Row& a, const Row& b) { return a == b || *a == *b; });
}

bool ListRows::operator==(const std::vector<ListRow>& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

ListSource::~ListSource() = default;

std::uint64_t ListSource::version() const { return 0; }

std::uint64_t ListSource::rowVersion(std::size_t) const { return 0; }

}  // namespace rt
