#include "tree_list_control.hpp"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include "text_edge.hpp"

namespace qtview {

TreeListControl::TreeListControl(ControlContext context, QWidget* parent)
    : ControlView(std::move(context)) {
  view_ = new QTreeView(parent);
  model_ = new TreeRowsModel(view_);
  view_->setModel(model_);
  view_->setHeaderHidden(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(true);
  const rt::ListFormat format = rt::parseListFormat(def().format);
  view_->setRootIsDecorated(format.tree);
  if (!format.tip.empty() && def().tip.empty()) view_->setToolTip(toQt(format.tip));
  setWidget(view_);
  view_->installEventFilter(this);

  // The selection, not the cursor: a view that gets the focus puts its cursor on
  // the first row without selecting it, and that is no choice of the user's.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (applying_ || selected.indexes().isEmpty()) return;
            rt::Event e;
            e.code = rt::event::NewSelection;
            e.field = field();
            e.position = model_->positionOf(selected.indexes().first());
            post(std::move(e));
          });
  // The selected row is drawn in its own colours (the menu's amber bar), branch
  // marks included, whatever the style's highlight is.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (selected.indexes().isEmpty()) return;
            const QModelIndex row = selected.indexes().first();
            QPalette palette = view_->palette();
            const QVariant bg = row.data(TreeRowsModel::SelectedBackgroundRole);
            const QVariant fg = row.data(TreeRowsModel::SelectedForegroundRole);
            for (auto group : {QPalette::Active, QPalette::Inactive}) {
              if (bg.isValid()) palette.setColor(group, QPalette::Highlight, bg.value<QColor>());
              if (fg.isValid()) palette.setColor(group, QPalette::HighlightedText, fg.value<QColor>());
            }
            view_->setPalette(palette);
          });
  connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    rt::Event e = accepted();
    e.position = model_->positionOf(index);
    post(std::move(e));
  });
  connect(view_, &QTreeView::expanded, this,
          [this](const QModelIndex& index) { branchToggled(index, rt::event::Expanded); });
  connect(view_, &QTreeView::collapsed, this,
          [this](const QModelIndex& index) { branchToggled(index, rt::event::Contracted); });
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { reportFirstVisible(); });
}

void TreeListControl::branchToggled(const QModelIndex& index, int code) {
  // Branches the view opens by itself to show a selected row are reported too, so
  // the model's signs always say what the user sees.
  if (applying_) return;
  rt::Event e;
  e.code = code;
  e.field = field();
  e.position = model_->positionOf(index);
  post(std::move(e));
}

bool TreeListControl::eventFilter(QObject* watched, QEvent* event) {
  // The row under the view's cursor is the one assistive technology hears as
  // focused: it holds the cursor only while the view holds the focus, or a screen
  // reader would hear two focused objects. The selection stays as it is.
  if (watched == view_ && event->type() == QEvent::FocusOut) {
    view_->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
  } else if (watched == view_ && event->type() == QEvent::FocusIn && selectedRow().isValid()) {
    view_->selectionModel()->setCurrentIndex(selectedRow(), QItemSelectionModel::NoUpdate);
  }
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        view_->currentIndex().isValid()) {
      rt::Event e = accepted();
      e.position = model_->positionOf(view_->currentIndex());
      post(std::move(e));
      return true;
    }
  }
  return ControlView::eventFilter(watched, event);
}

void TreeListControl::apply(const rt::ControlState& now, const rt::ControlState* before) {
  ControlView::apply(now, before);
  applying_ = true;
  const TreeRowsModel::Applied applied = model_->setRows(now.rows);
  showExpansion(applied);
  const bool fresh = !before || applied.change == TreeRowsModel::Change::Rebuilt;
  const bool selectionMoved = fresh || now.selected != before->selected;
  if (selectionMoved) showSelection(now.selected);
  applying_ = false;
  // Scrolling may open the branch that holds the selection; that is reported.
  const bool firstMoved = fresh || now.firstVisible != before->firstVisible;
  if (firstMoved && now.firstVisible != reportedFirst_) {
    showFirstVisible(now.firstVisible);
  } else if (selectionMoved && selectedRow().isValid()) {
    view_->scrollTo(selectedRow());
  }
}

void TreeListControl::showExpansion(const TreeRowsModel::Applied& applied) {
  const auto& rows = model_->rows();
  auto show = [&](LONG position) {
    if (!model_->hasChildRows(position)) return;
    view_->setExpanded(model_->indexAt(position), rows[static_cast<std::size_t>(position - 1)].level > 0);
  };
  switch (applied.change) {
    case TreeRowsModel::Change::None: return;
    case TreeRowsModel::Change::Rebuilt:
      for (std::size_t i = 0; i < rows.size(); ++i) show(static_cast<LONG>(i + 1));
      return;
    case TreeRowsModel::Change::Data:
    case TreeRowsModel::Change::Grown:
      // Rows added or removed at the top level after the rest have no children;
      // only the changed rows may have opened or closed.
      for (LONG position : applied.changed) show(position);
      return;
  }
}

void TreeListControl::showSelection(LONG position) {
  const QModelIndex index = model_->indexAt(position);
  if (!index.isValid()) {
    view_->selectionModel()->clearSelection();
    view_->selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
    return;
  }
  if (view_->hasFocus()) {
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  } else {
    view_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  }
}

QModelIndex TreeListControl::selectedRow() const {
  const QModelIndexList rows = view_->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? QModelIndex() : rows.first();
}

bool TreeListControl::shown(const QModelIndex& index) const {
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
    if (!view_->isExpanded(up)) return false;
  }
  return index.isValid();
}

void TreeListControl::showFirstVisible(LONG position) {
  const QModelIndex index = model_->indexAt(position);
  // A row inside a closed branch is not opened for the sake of scrolling, unless
  // it is the selected row, which the user must see.
  if (!index.isValid() || (!shown(index) && index != selectedRow())) return;
  view_->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TreeListControl::reportFirstVisible() {
  const LONG first = model_->positionOf(view_->indexAt(QPoint(1, 1)));
  if (first == 0 || first == reportedFirst_) return;
  reportedFirst_ = first;
  rt::reportFirstVisible(context().windowId, field(), first);
}

}  // namespace qtview
