#include "window_view.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QWindow>
#include <algorithm>
#include <mutex>

#include "accessible_controls.hpp"
#include "colours.hpp"
#include "text_edge.hpp"

namespace qtview {
namespace {

QFont windowFont(const rt::WindowDef& def) {
  rt::FontSpec wanted = def.font;
  if (wanted.face.empty()) wanted.face = "MS Sans Serif";
  if (wanted.size <= 0) wanted.size = 8;
  return fontFor(wanted, QFont());
}

// Function keys go to the model as the runtime's key codes (F1 = 0x70 ... F12 =
// 0x7B, Alt adds 0x400); other keys are the widgets' own business.
int keyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  if (key < Qt::Key_F1 || key > Qt::Key_F12) return 0;
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (mods & ~Qt::AltModifier) return 0;
  const int code = 0x70 + (key - Qt::Key_F1);
  return mods & Qt::AltModifier ? code + rt::key::Alt : code;
}

// Focus the user moved; the view's own setFocus and the window manager's
// activation are not the user's choice.
bool movedByUser(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

// A list keeps at least this many rows of 8 units when its window is made small.
constexpr int fewestListRows = 6;

// To assistive technology a window of the runtime is a frame, not the filler a
// plain widget is taken for; a sheet's tab bar is the list of its tabs
// (interfaces: Qt's cache owns them).
QAccessibleInterface* accessibleOf(const QString& /*className*/, QObject* object) {
  if (auto* view = qobject_cast<WindowView*>(object)) return new QAccessibleWidget(view, QAccessible::Window);
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || !qobject_cast<WindowView*>(widget->window())) return nullptr;
  if (auto* bar = qobject_cast<QTabBar*>(object)) return new AccessibleTabList(bar);
  if (auto* combo = qobject_cast<QComboBox*>(object)) return new AccessibleDropDown(combo);
  if (auto* line = qobject_cast<StatusLine*>(object)) return new AccessibleStatusLine(line);
  return nullptr;
}

void installAccessibleWindows() {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(&accessibleOf); });
}

QRect availableArea(const QWidget& widget) {
  const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The window manager's frame around the client area; until the window is shown
// it is the style's title bar and border.
QSize frameAround(const QWidget& window) {
  if (window.isVisible() && window.frameGeometry().size() != window.size()) {
    return window.frameGeometry().size() - window.size();
  }
  const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
  return {2 * border, title + 2 * border};
}

QSize largestClientSize(const QWidget& window) {
  const QRect area = availableArea(window);
  if (area.isEmpty()) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  return area.size() - frameAround(window);
}

}  // namespace

WindowView::WindowView(const rt::ShownWindows::Shown& window) : WindowView(window, windowFont(*window.def)) {}

WindowView::WindowView(const rt::ShownWindows::Shown& window, const QFont& font)
    : window_(window), def_(*window.def), units_(font) {
  installAccessibleWindows();
  setFont(font);
  setObjectName(toQt(def_.label));
  setAccessibleName(toQt(state().title.empty() ? def_.title : state().title));
  setAccessibleDescription(toQt(def_.accessibleDescription));
  // The window's colour is painted, not set in its palette: Qt would give each
  // control a palette copy of its own, and the style caches its drawings per copy,
  // once more for every window open. The controls keep the application's colours
  // for their edges, as the system's own controls do.
  background_ = colourOf(def_.background);
  if (background_) setAttribute(Qt::WA_OpaquePaintEvent);
  build();
  draw(nullptr);
}

WindowView::~WindowView() {
  // The controls go first: their connections end with them, before Qt deletes the
  // widgets and their signals could still reach a control.
  controls_.clear();
}

void WindowView::build() {
  const std::size_t n = def_.controls.size();
  controls_.resize(n);
  // A control is built once the control holding it is: definitions may list a
  // sheet after what it holds.
  bool progress = true;
  while (progress) {
    progress = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (controls_[i]) continue;
      const rt::ControlDef& c = def_.controls[i];
      ControlView* holder = nullptr;
      if (c.parent > 0 && static_cast<std::size_t>(c.parent) <= n) {
        holder = controls_[static_cast<std::size_t>(c.parent - 1)].get();
        if (!holder) continue;
      }
      QWidget* inside = this;
      if (holder) inside = holder->container() ? holder->container() : holder->widget();
      ControlContext context{state().id, static_cast<int>(i + 1), &c, &def_,
                             [this](rt::Event e) { post(std::move(e)); }};
      controls_[i] = makeControlView(std::move(context), inside, holder);
      if (QWidget* container = controls_[i]->container()) container->installEventFilter(this);
      controls_[i]->widget()->installEventFilter(this);
      progress = true;
    }
  }
  setTabOrderByField();
  labelByPrompts();
  setMinimumSize(minimumClientSize().boundedTo(largestClientSize(*this)));
}

void WindowView::labelByPrompts() {
  // A prompt labels the entry or list that follows it: the control is named by
  // the prompt's words and a screen reader finds the one from the other.
  for (std::size_t i = 0; i + 1 < controls_.size(); ++i) {
    if (!controls_[i] || !controls_[i + 1]) continue;
    const rt::ControlDef& prompt = controls_[i]->def();
    const rt::ControlDef& labelled = controls_[i + 1]->def();
    auto* label = qobject_cast<QLabel*>(controls_[i]->widget());
    if (prompt.kind != rt::ControlKind::Prompt || prompt.text.empty() || !label) continue;
    if (labelled.kind != rt::ControlKind::List && labelled.kind != rt::ControlKind::Entry) continue;
    label->setBuddy(controls_[i + 1]->widget());
    if (labelled.accessibleName.empty()) {
      QString name = accessibleNameOf(prompt).trimmed();
      if (name.endsWith(QLatin1Char(':'))) name.chop(1);
      controls_[i + 1]->widget()->setAccessibleName(name);
    }
  }
}

QSize WindowView::minimumClientSize() const {
  if (def_.at.width <= 0 || def_.at.height <= 0) return {};
  // Controls of the window itself (the held ones lie inside their holder): every one
  // but a list whole, a list with a few rows, and the definition's margin beyond.
  int right = 0, bottom = 0, fullBottom = 0;
  for (const rt::ControlDef& c : def_.controls) {
    if (c.parent != 0 || c.at.x < 0 || c.at.y < 0) continue;
    const int height = std::max(c.at.height, 0);
    const bool stretches = c.kind == rt::ControlKind::List && c.drop == 0;
    right = std::max(right, c.at.x + std::max(c.at.width, 0));
    bottom = std::max(bottom, c.at.y + (stretches ? std::min(height, fewestListRows * 8) : height));
    fullBottom = std::max(fullBottom, c.at.y + height);
  }
  const int marginRight = std::max(def_.at.width - right, 0);
  const int marginBelow = std::max(def_.at.height - fullBottom, 0);
  return units_.size(right + marginRight, bottom + marginBelow);
}

void WindowView::setTabOrderByField() {
  QWidget* previous = nullptr;
  for (const auto& control : controls_) {
    if (!control || !control->placed()) continue;
    QWidget* w = control->widget();
    if (w->focusPolicy() == Qt::NoFocus) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

void WindowView::apply(const rt::WindowSnapshot& before) { draw(&before); }

void WindowView::draw(const rt::WindowSnapshot* before) {
  const rt::WindowSnapshot& state = this->state();
  if (!before || state.title != before->title) {
    setWindowTitle(toQt(state.title));
    if (!state.title.empty()) setAccessibleName(toQt(state.title));
  }
  if (state.at.width > 0 && state.at.height > 0) {
    const rt::Size wanted{state.at.width, state.at.height};
    if (!before || units_.unitsOf(size()) != wanted) fitSize(wanted);
  }
  // A window whose definition gives no position is placed beside the others.
  if (!before && def_.at.x >= 0 && def_.at.y >= 0) {
    move(units_.x(state.at.x), units_.y(state.at.y));
  } else if (!before) {
    cascade();
  }
  for (std::size_t i = 0; i < controls_.size() && i < state.controls.size(); ++i) {
    if (!controls_[i]) continue;
    const rt::ControlState* was = before && i < before->controls.size() ? &before->controls[i] : nullptr;
    const rt::ControlState& now = state.controls[i];
    controls_[i]->apply(now, was);
  }
  applied_ = true;
  for (std::size_t i = 0; i < controls_.size() && i < state.controls.size(); ++i) {
    if (!controls_[i]) continue;
    if (!before || i >= before->controls.size() || state.controls[i].at != before->controls[i].at) {
      place(*controls_[i]);
      if (QWidget* container = controls_[i]->container()) placeChildrenOf(container);
    }
  }
  // Compared with what the model last knew, not with the last snapshot: focus the
  // user moved and the model then moved back is still the model's to show.
  if (!before || state.focus != modelFocus_) {
    modelFocus_ = state.focus;
    showFocus(state.focus);
  }
  if (state.hidden) {
    if (isVisible()) leftAt_ = geometry().topLeft();
    hide();
  } else if (!isVisible()) {
    // Shown again where the user last had it: a window mapped anew without a
    // place of its own is placed by the window manager as a new one.
    if (leftAt_ && windowHandle()) windowHandle()->setPosition(*leftAt_);
    show();
    // A list shows or hides its scroll bars when it takes its posted layout
    // request, which came after the first paint: the menu's first frame showed
    // a scroll bar its two rows do not need, and a second paint followed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
}

void WindowView::fitSize(rt::Size wanted) {
  // Never larger than the screen can show; the model is told the size it got.
  const QSize asked = units_.size(wanted.width, wanted.height);
  const QSize fitted = asked.boundedTo(largestClientSize(*this)).expandedTo(minimumSize());
  resizing_ = true;
  resize(fitted);
  resizing_ = false;
  if (fitted != asked) postSize(units_.unitsOf(size()));
}

void WindowView::postSize(rt::Size size) const {
  rt::Event e;
  e.code = rt::event::Sized;
  e.size = size;
  post(std::move(e));
}

void WindowView::askToClose() const {
  rt::Event e;
  e.code = rt::event::CloseWindow;
  post(std::move(e));
}

void WindowView::cascade() {
  // Just below and right of the window opened last, so both are seen; back to the
  // top or left edge where it would leave the screen.
  const WindowView* last = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* other = qobject_cast<WindowView*>(top);
    if (other && other != this && other->isVisible() && (!last || other->windowId() > last->windowId())) last = other;
  }
  if (!last) return;  // the first one is the window manager's to place
  const QRect area = availableArea(*last);
  const QSize frame = frameAround(*last);
  // One title bar down and across: the frame's height less its lower border.
  const int step = std::max(frame.height() - frame.width() / 2, units_.y(8));
  const QSize outer = size() + frameAround(*this);
  QPoint at = last->frameGeometry().topLeft() + QPoint(step, step);
  if (at.x() + outer.width() > area.x() + area.width()) at.setX(area.x());
  if (at.y() + outer.height() > area.y() + area.height()) at.setY(area.y());
  move(at);
}

void WindowView::place(ControlView& control) {
  if (!control.placed()) return;
  const std::size_t i = static_cast<std::size_t>(control.field() - 1);
  if (i >= state().controls.size()) return;
  const rt::Rect at = state().controls[i].at;
  QWidget* w = control.widget();
  QWidget* parent = w->parentWidget();
  // Positions are in the window's client area; a held control's widget sits in
  // its holder, so the holder's place in the window is taken off.
  const QPoint origin = parent == this ? QPoint() : parent->mapTo(this, QPoint());
  const QSize hint = w->sizeHint();
  const int x = units_.x(at.x < 0 ? 0 : at.x) - origin.x();
  const int y = units_.y(at.y < 0 ? 0 : at.y) - origin.y();
  const int width = at.width < 0 ? hint.width() : units_.x(at.width);
  const int height = at.height < 0 ? hint.height() : units_.y(at.height);
  w->setGeometry(x, y, width, height);
}

void WindowView::placeChildrenOf(const QWidget* container) {
  for (const auto& control : controls_) {
    if (control && control->widget()->parentWidget() == container) place(*control);
  }
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
    if (auto* container = qobject_cast<QWidget*>(watched)) placeChildrenOf(container);
  }
  if (event->type() == QEvent::FocusIn && movedByUser(static_cast<QFocusEvent*>(event)->reason())) {
    reportFocus(fieldOf(watched));
  }
  return QWidget::eventFilter(watched, event);
}

void WindowView::showFocus(int field) {
  if (field < 1 || static_cast<std::size_t>(field) > controls_.size()) return;
  const auto& control = controls_[static_cast<std::size_t>(field - 1)];
  if (!control || control->widget()->focusPolicy() == Qt::NoFocus) return;
  // The focus the model gives is the keyboard's, and is marked as a Tab marks it.
  setAttribute(Qt::WA_KeyboardFocusChange);
  control->widget()->setFocus(Qt::OtherFocusReason);
}

void WindowView::reportFocus(int field) {
  if (field == 0 || field == modelFocus_) return;
  modelFocus_ = field;
  rt::Event e;
  e.code = rt::event::Selected;
  e.field = field;
  post(std::move(e));
}

void WindowView::paintEvent(QPaintEvent* event) {
  if (background_) QPainter(this).fillRect(event->rect(), *background_);
}

void WindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (resizing_ || !applied_) return;
  const rt::Size now = units_.unitsOf(event->size());
  if (now != rt::Size{state().at.width, state().at.height}) postSize(now);
}

void WindowView::closeEvent(QCloseEvent* event) {
  // The model decides whether and when the window closes.
  event->ignore();
  askToClose();
}

void WindowView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && def_.escapeCloses) {
    askToClose();
    event->accept();
    return;
  }
  const int code = keyCodeOf(*event);
  if (code == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  rt::Event e;
  e.code = rt::event::PressedKey;
  e.field = focusedField();
  e.keycode = code;
  post(std::move(e));
  event->accept();
}

int WindowView::focusedField() const { return fieldOf(focusWidget()); }

int WindowView::fieldOf(const QObject* object) const {
  // The innermost control: the nearest widget up from it that shows one.
  for (auto* w = qobject_cast<const QWidget*>(object); w && w != this; w = w->parentWidget()) {
    for (const auto& control : controls_) {
      if (control && control->widget() == w) return control->field();
    }
  }
  return 0;
}

void WindowView::post(rt::Event e) const { rt::postEvent(state().id, std::move(e)); }

}  // namespace qtview
