#pragma once
// A sheet's tab bar as assistive technology reads it: a page tab list whose
// children are its tabs, each a page tab with its name and whether it is the
// one shown (Qt's own would offer only the bar's scroll buttons, hidden).
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

class QTabBar;

namespace qtview {

class AccessibleTabList : public QAccessibleWidget {
 public:
  explicit AccessibleTabList(QTabBar* bar);
  ~AccessibleTabList() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  QTabBar* bar() const;
  // Registered with Qt's cache on first use, by tab; removed with the list.
  mutable std::vector<QAccessible::Id> tabs_;
};

}  // namespace qtview
