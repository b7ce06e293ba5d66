#include "accessible_controls.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTabBar>

namespace qtview {
namespace {

class AccessibleTab : public QAccessibleInterface {
 public:
  AccessibleTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    switch (t) {
      case QAccessible::Name: {
        const QString name = bar_->accessibleTabName(index_);
        return name.isEmpty() ? bar_->tabText(index_) : name;
      }
      case QAccessible::Description:
        return bar_->accessibleDescription();
      default:
        return {};
    }
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect tab = bar_->tabRect(index_);
    return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = true;
    s.selected = bar_->currentIndex() == index_;
    s.invisible = !bar_->isVisible();
    s.disabled = !bar_->isTabEnabled(index_);
    return s;
  }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

}  // namespace

QString AccessibleStatusLine::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return static_cast<const StatusLine*>(widget())->text();
  return QAccessibleWidget::text(t);
}

AccessibleDropDown::AccessibleDropDown(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QComboBox* AccessibleDropDown::combo() const { return static_cast<QComboBox*>(widget()); }

QString AccessibleDropDown::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return combo()->currentText();
  if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return combo()->currentText();
  return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleDropDown::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.expandable = true;
  s.expanded = combo()->view()->isVisible();
  return s;
}

QAccessibleInterface* AccessibleDropDown::child(int index) const {
  return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
}

int AccessibleDropDown::indexOfChild(const QAccessibleInterface* child) const {
  return child && child->object() == combo()->view() ? 0 : -1;
}

QStringList AccessibleDropDown::actionNames() const {
  return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void AccessibleDropDown::doAction(const QString& action) {
  if (action == showMenuAction()) {
    combo()->showPopup();
  } else {
    QAccessibleWidget::doAction(action);
  }
}

AccessibleTabList::AccessibleTabList(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}

AccessibleTabList::~AccessibleTabList() {
  for (QAccessible::Id id : tabs_) QAccessible::deleteAccessibleInterface(id);
}

QTabBar* AccessibleTabList::bar() const { return static_cast<QTabBar*>(widget()); }

int AccessibleTabList::childCount() const { return bar() ? bar()->count() : 0; }

QAccessibleInterface* AccessibleTabList::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  while (static_cast<int>(tabs_.size()) <= index) {
    const int next = static_cast<int>(tabs_.size());
    tabs_.push_back(QAccessible::registerAccessibleInterface(new AccessibleTab(bar(), next)));
  }
  return QAccessible::accessibleInterface(tabs_[static_cast<std::size_t>(index)]);
}

int AccessibleTabList::indexOfChild(const QAccessibleInterface* child) const {
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (QAccessible::accessibleInterface(tabs_[i]) == child) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qtview
