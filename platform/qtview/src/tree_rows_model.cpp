/*
 * Holds a flat list of rows and answers Qt's tree questions about it. setRows compares the new
 * rows with the held ones and signals nothing, changed data, a change at the end or a reset. link
 * derives parents, places and child lists from the depths, and the index, parent and count methods
 * read those tables. An index carries the row's zero-based place in the flat list as its internal
 * id, so rows and tables must change together when depths or row count do.
 */
#include "tree_rows_model.hpp"

#include <algorithm>
#include <cstdlib>

#include "colours.hpp"
#include "text_edge.hpp"

namespace qtview {
namespace {

// The sign of level is no part of the depth: -2 and 2 both give 2, so a flipped sign is changed
// data, not a new tree.
LONG depthOf(const rt::ListRow& row) { return std::abs(row.level); }

// Rows past the common part at the top level leave every other row's parent as it was.
bool topLevelFrom(const rt::ListRows& rows, std::size_t first) {
  for (std::size_t i = first; i < rows.size(); ++i) {
    if (depthOf(rows[i]) != 1) return false;
  }
  return true;
}

}  // namespace

TreeRowsModel::Applied TreeRowsModel::setRows(const rt::ListRows& rows) {
  if (rows == rows_) return {};
  const std::size_t common = std::min(rows.size(), rows_.size());
  Applied applied;
  // Either list may be the longer one, so both tails are tested. Depths 1,2 becoming 1,2,1 keep
  // the tree; becoming 1,2,2 they force a reset, as the added row belongs under the first.
  bool depthsKept = topLevelFrom(rows, common) && topLevelFrom(rows_, common);
  for (std::size_t i = 0; depthsKept && i < common; ++i) {
    if (rows.sameRow(i, rows_) || rows[i] == rows_[i]) continue;
    depthsKept = depthOf(rows[i]) == depthOf(rows_[i]);
    applied.changed.push_back(static_cast<LONG>(i + 1));
  }
  if (!depthsKept) {
    beginResetModel();
    rows_ = rows;
    link();
    endResetModel();
    return {Change::Rebuilt, {}};
  }
  // Chosen before resize, which replaces rows_ and would make the sizes equal.
  applied.change = rows.size() == rows_.size() ? Change::Data : Change::Grown;
  resize(rows);
  // With equal sizes resize does nothing and the new rows arrive here; the links still hold
  // because no depth changed. Must precede dataChanged, so that a view asking data() in answer
  // gets the new text.
  rows_ = rows;
  for (LONG position : applied.changed) {
    const QModelIndex at = indexAt(position);
    emit dataChanged(at, at);
  }
  return applied;
}

void TreeRowsModel::resize(const rt::ListRows& rows) {
  // Read before link() clears top_. Growing from 3 top-level rows to 5 announces places 3 to 4;
  // shrinking back announces the same two as removed.
  const auto top = static_cast<int>(top_.size());
  if (rows.size() > rows_.size()) {
    const auto added = static_cast<int>(rows.size() - rows_.size());
    beginInsertRows({}, top, top + added - 1);
    rows_ = rows;
    link();
    endInsertRows();
  } else if (rows.size() < rows_.size()) {
    const auto removed = static_cast<int>(rows_.size() - rows.size());
    beginRemoveRows({}, top - removed, top - 1);
    rows_ = rows;
    link();
    endRemoveRows();
  }
}

void TreeRowsModel::link() {
  const std::size_t n = rows_.size();
  parentOf_.assign(n, -1);
  placeOf_.assign(n, 0);
  children_.assign(n, {});
  top_.clear();
  // Open ancestors by depth: the nearest earlier row of smaller depth is on top.
  std::vector<int> open;
  // Depths 1,3,2,1 give parents -1,0,0,-1 and places 0,0,1,1: the row of depth 2 pops the one of
  // depth 3 and becomes its sibling.
  for (std::size_t i = 0; i < n; ++i) {
    const LONG depth = depthOf(rows_[i]);
    while (!open.empty() && depthOf(rows_[static_cast<std::size_t>(open.back())]) >= depth) open.pop_back();
    auto& siblings = open.empty() ? top_ : children_[static_cast<std::size_t>(open.back())];
    parentOf_[i] = open.empty() ? -1 : open.back();
    placeOf_[i] = static_cast<int>(siblings.size());
    siblings.push_back(static_cast<int>(i));
    open.push_back(static_cast<int>(i));
  }
}

// A valid parent must belong to this model, as its id is used unchecked; index and rowCount test
// that first.
const std::vector<int>& TreeRowsModel::childrenOf(const QModelIndex& parent) const {
  if (!parent.isValid()) return top_;
  return children_[static_cast<std::size_t>(parent.internalId())];
}

QModelIndex TreeRowsModel::indexAt(LONG position) const {
  if (position < 1 || static_cast<std::size_t>(position) > rows_.size()) return {};
  const auto i = static_cast<std::size_t>(position - 1);
  // The index's row is the place among siblings, not in the list: with depths 1,3,2,1, position 3
  // gives row 1 and id 2.
  return createIndex(placeOf_[i], 0, static_cast<quintptr>(i));
}

LONG TreeRowsModel::positionOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return 0;
  return static_cast<LONG>(index.internalId() + 1);
}

bool TreeRowsModel::hasChildRows(LONG position) const {
  if (position < 1 || static_cast<std::size_t>(position) > rows_.size()) return false;
  return !children_[static_cast<std::size_t>(position - 1)].empty();
}

QModelIndex TreeRowsModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || (parent.isValid() && parent.model() != this)) return {};
  const auto& siblings = childrenOf(parent);
  if (static_cast<std::size_t>(row) >= siblings.size()) return {};
  return createIndex(row, 0, static_cast<quintptr>(siblings[static_cast<std::size_t>(row)]));
}

QModelIndex TreeRowsModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.model() != this) return {};
  const int up = parentOf_[static_cast<std::size_t>(child.internalId())];
  if (up < 0) return {};
  return createIndex(placeOf_[static_cast<std::size_t>(up)], 0, static_cast<quintptr>(up));
}

int TreeRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && (parent.model() != this || parent.column() != 0)) return 0;
  return static_cast<int>(childrenOf(parent).size());
}

int TreeRowsModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.model() != this) return 0;
  return 1;
}

QVariant TreeRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.model() != this) return {};
  const rt::ListRow& row = rows_[static_cast<std::size_t>(index.internalId())];
  auto colour = [](LONG value) -> QVariant {
    if (auto c = colourOf(value)) return *c;
    return {};
  };
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return toQt(row.text);
    case Qt::ForegroundRole:
      return colour(row.normalFg);
    case Qt::BackgroundRole:
      return colour(row.normalBg);
    case SelectedForegroundRole:
      return colour(row.selectedFg);
    case SelectedBackgroundRole:
      return colour(row.selectedBg);
    case Qt::AccessibleDescriptionRole:
      return levelText(index);
    default:
      return {};
  }
}

QString levelDescription(LONG depth, const QString& branch) {
  const QString level = QStringLiteral("Nivel %1").arg(depth);
  // The two-argument arg fills both places in one pass, so a branch text containing %1 stays as
  // written.
  return branch.isEmpty() ? level : QStringLiteral("%1, en %2").arg(level, branch);
}

QStringList levelDescriptions(const rt::ListRows& rows) {
  QStringList descriptions;
  descriptions.reserve(static_cast<qsizetype>(rows.size()));
  // The same walk as link(), so a change to the parent rule belongs in both. "Norte" at depth 1
  // followed by a row at depth 2 gives "Nivel 1" and "Nivel 2, en Norte".
  std::vector<std::size_t> branches;  // the open branches above the row, outermost first
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LONG depth = depthOf(rows[i]);
    while (!branches.empty() && depthOf(rows[branches.back()]) >= depth) branches.pop_back();
    descriptions << levelDescription(depth, branches.empty() ? QString() : toQt(rows[branches.back()].text));
    branches.push_back(i);
  }
  return descriptions;
}

QString TreeRowsModel::levelText(const QModelIndex& index) const {
  const QModelIndex up = parent(index);
  return levelDescription(depthOf(rows_[static_cast<std::size_t>(index.internalId())]),
                          up.isValid() ? toQt(rows_[static_cast<std::size_t>(up.internalId())].text) : QString());
}

Qt::ItemFlags TreeRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Taken from the child lists that rowCount reads, so the flag and the count agree.
  if (!hasChildRows(positionOf(index))) f |= Qt::ItemNeverHasChildren;
  return f;
}

}  // namespace qtview
