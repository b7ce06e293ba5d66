#pragma once
// The view's controls as assistive technology reads them, where Qt's own
// interfaces say too little (interfaces: Qt's cache owns them).
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <vector>

class QComboBox;
class QTabBar;

namespace qtview {

// A line the program writes while the window is open (a prompt defined without
// text): its text is its name, and each change of it is announced.
class StatusLine : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
};

class AccessibleStatusLine : public QAccessibleWidget {
 public:
  explicit AccessibleStatusLine(StatusLine* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override;
};

// A drop-down named by its label, as every other control is: Qt's own takes the
// row shown for the name on this platform. The row shown is its value, and its
// rows are its child, the list that drops down.
class AccessibleDropDown : public QAccessibleWidget {
 public:
  explicit AccessibleDropDown(QComboBox* combo);
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QStringList actionNames() const override;
  void doAction(const QString& action) override;

 private:
  QComboBox* combo() const;
};

// A sheet's tab bar: a page tab list whose children are its tabs, each a page
// tab with its name and whether it is the one shown (Qt's own would offer only
// the bar's scroll buttons, hidden).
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
