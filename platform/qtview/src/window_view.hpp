#pragma once
// The widget that shows one window model: built from its definition, drawing the
// window as its backend keeps it, turning the user's input into events for the model.
#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "control_view.hpp"
#include "dialog_units.hpp"
#include "rt/backend.hpp"
#include "rt/shown_windows.hpp"

namespace qtview {

class WindowView : public QWidget {
  Q_OBJECT
 public:
  // The window outlives the view and changes only on the GUI thread.
  explicit WindowView(const rt::ShownWindows::Shown& window);
  ~WindowView() override;

  // Draws the window as it is now; what differs from before, the state drawn last.
  void apply(const rt::WindowSnapshot& before);
  int windowId() const { return state().id; }
  LONG ownerThread() const { return state().thread; }
  const DialogUnits& units() const { return units_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window's font is looked up once: a face's lookup asks the font configuration.
  WindowView(const rt::ShownWindows::Shown& window, const QFont& font);
  const rt::WindowSnapshot& state() const { return window_.state; }
  void draw(const rt::WindowSnapshot* before);
  void build();
  void setTabOrderByField();
  void labelByPrompts();
  void place(ControlView& control);
  void placeChildrenOf(const QWidget* container);
  void post(rt::Event e) const;
  int focusedField() const;
  int fieldOf(const QObject* widget) const;
  void showFocus(int field);
  void reportFocus(int field);
  void fitSize(rt::Size wanted);
  void postSize(rt::Size size) const;
  void askToClose() const;
  void cascade();
  QSize minimumClientSize() const;

  const rt::ShownWindows::Shown& window_;
  const rt::WindowDef& def_;
  DialogUnits units_;
  std::optional<QColor> background_;
  bool applied_ = false;
  bool resizing_ = false;  // our own resize is not the user's
  // The focus the model holds as far as this view knows: the last one it was sent,
  // or the one it was last told the user moved to.
  int modelFocus_ = 0;
  std::optional<QPoint> leftAt_;  // where the window was when it was last hidden
  std::vector<std::unique_ptr<ControlView>> controls_;  // index = field - 1
};

}  // namespace qtview
