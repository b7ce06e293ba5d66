#include "drop_list_control.hpp"

#include <QStringList>

#include "text_edge.hpp"

namespace qtview {

DropListControl::DropListControl(ControlContext context, QWidget* parent)
    : ControlView(std::move(context)) {
  combo_ = new QComboBox(parent);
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
  }
  const int index = now.selected >= 1 && now.selected <= combo_->count() ? now.selected - 1 : -1;
  if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
}

}  // namespace qtview
