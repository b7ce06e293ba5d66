#pragma once
// The rows a tree list was last sent, as a Qt item model. Depth is |level|; a row's
// parent is the nearest earlier row of smaller depth. Positions are 1-based queue
// positions, the same as the window model's.
#include <QAbstractItemModel>
#include <QStringList>
#include <vector>

#include "rt/list_source.hpp"

namespace qtview {

// What a screen reader says of a row besides its text: "Nivel n", and the branch
// that holds it, so rows of the same text under different branches are told apart.
QString levelDescription(LONG depth, const QString& branch);
// The same for every row of a list sent flat, parents found as the tree finds them.
QStringList levelDescriptions(const rt::ListRows& rows);

class TreeRowsModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Role { SelectedForegroundRole = Qt::UserRole + 1, SelectedBackgroundRole };
  // Data: only rows' data changed; Grown: top-level rows were added or removed at the
  // end as well; Rebuilt: the model was reset.
  enum class Change { None, Data, Grown, Rebuilt };
  struct Applied {
    Change change = Change::None;
    std::vector<LONG> changed;  // positions whose data changed, unless Rebuilt
  };

  using QAbstractItemModel::QAbstractItemModel;

  // Replaces the rows: unchanged rows (the same shared rows) change nothing, changed
  // rows emit dataChanged, top-level rows added or removed at the end are inserted
  // or removed, and only a change of depths resets the model.
  Applied setRows(const rt::ListRows& rows);
  const rt::ListRows& rows() const { return rows_; }

  QModelIndex indexAt(LONG position) const;
  // 0 for an invalid index.
  LONG positionOf(const QModelIndex& index) const;
  bool hasChildRows(LONG position) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void link();
  QString levelText(const QModelIndex& index) const;
  const std::vector<int>& childrenOf(const QModelIndex& parent) const;

  void resize(const rt::ListRows& rows);

  rt::ListRows rows_;
  std::vector<int> parentOf_;     // per row: index of its parent row, -1 at the top
  std::vector<int> placeOf_;      // per row: its row number under its parent
  std::vector<std::vector<int>> children_;  // per row
  std::vector<int> top_;
};

}  // namespace qtview
