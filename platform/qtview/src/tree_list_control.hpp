#pragma once
// A list control as a tree view: rows with their levels, colours and selection as
// the model sends them; a plain list is a tree whose rows all sit at the top.
#include <QTreeView>

#include "control_view.hpp"
#include "tree_rows_model.hpp"

namespace qtview {

class TreeListControl : public ControlView {
 public:
  TreeListControl(ControlContext context, QWidget* parent);
  void apply(const rt::ControlState& now, const rt::ControlState* before) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showExpansion(const TreeRowsModel::Applied& applied);
  void showSelection(LONG position);
  QModelIndex selectedRow() const;
  void showFirstVisible(LONG position);
  bool shown(const QModelIndex& index) const;
  void reportFirstVisible();
  void branchToggled(const QModelIndex& index, int code);

  QTreeView* view_;
  TreeRowsModel* model_;
  bool applying_ = false;  // signals raised while a snapshot is applied are not input
  LONG reportedFirst_ = 0;
};

}  // namespace qtview
