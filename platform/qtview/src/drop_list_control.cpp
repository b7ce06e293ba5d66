#include "drop_list_control.hpp"

#include <QAbstractItemView>
#include <QStringList>

#include "text_edge.hpp"
#include "tree_rows_model.hpp"

namespace qtview {
namespace {

// While closed, the rows of the drop-down are not on the screen, and assistive
// technology must not be told they are: Qt reports a row as showing when it lies
// within its list's rectangle, which a closed popup keeps, so the list is made
// empty of area until it opens again (the popup lays it out when it opens).
class DropDown : public QComboBox {
 public:
  explicit DropDown(QWidget* parent) : QComboBox(parent) { collapseList(); }
  void hidePopup() override {
    QComboBox::hidePopup();
    collapseList();
  }

 private:
  void collapseList() { view()->resize(0, 0); }
};

}  // namespace

DropListControl::DropListControl(ControlContext context, QWidget* parent)
    : ControlView(std::move(context)) {
  combo_ = new DropDown(parent);
  combo_->setMaxVisibleItems(def().drop);
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setWidget(combo_);
  // activated() is the user's choice only; setting the index from a snapshot does
  // not raise it.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    rt::Event e = accepted();
    e.position = index + 1;
    post(std::move(e));
  });
}

void DropListControl::apply(const rt::ControlState& now, const rt::ControlState* before) {
  ControlView::apply(now, before);
  if (!before || now.rows != before->rows) {
    bool sameTexts = combo_->count() == static_cast<int>(now.rows.size());
    for (int i = 0; sameTexts && i < combo_->count(); ++i) {
      sameTexts = combo_->itemText(i) == toQt(now.rows[static_cast<std::size_t>(i)].text);
    }
    if (!sameTexts) {
      QStringList texts;
      for (const rt::ListRow& row : now.rows) texts << toQt(row.text);
      combo_->clear();
      combo_->addItems(texts);
    }
    // Described as the tree describes its rows, for the rows of a tree's queue.
    const QStringList descriptions = levelDescriptions(now.rows);
    for (int i = 0; i < combo_->count() && i < descriptions.size(); ++i) {
      if (combo_->itemData(i, Qt::AccessibleDescriptionRole).toString() != descriptions[i])
        combo_->setItemData(i, descriptions[i], Qt::AccessibleDescriptionRole);
    }
  }
  const int index = now.selected >= 1 && now.selected <= combo_->count() ? now.selected - 1 : -1;
  if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
}

}  // namespace qtview
