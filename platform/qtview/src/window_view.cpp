#include "window_view.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>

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

}  // namespace

WindowView::WindowView(const rt::WindowDef& def, const rt::WindowSnapshot& state)
    : def_(def), units_(windowFont(def)) {
  setFont(windowFont(def_));
  setObjectName(toQt(def_.label));
  setAccessibleName(toQt(state.title.empty() ? def_.title : state.title));
  if (auto colour = colourOf(def_.background)) {
    QPalette p = palette();
    p.setColor(QPalette::Window, *colour);
    setPalette(p);
    setAutoFillBackground(true);
  }
  last_.id = state.id;
  build();
  apply(state);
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
      ControlContext context{last_.id, static_cast<int>(i + 1), &c, &def_,
                             [this](rt::Event e) { post(std::move(e)); }};
      controls_[i] = makeControlView(std::move(context), inside, holder);
      if (QWidget* container = controls_[i]->container()) container->installEventFilter(this);
      progress = true;
    }
  }
  setTabOrderByField();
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

void WindowView::apply(const rt::WindowSnapshot& state) {
  const rt::WindowSnapshot* before = applied_ ? &last_ : nullptr;
  if (!before || state.title != before->title) {
    setWindowTitle(toQt(state.title));
    if (!state.title.empty()) setAccessibleName(toQt(state.title));
  }
  if (state.at.width > 0 && state.at.height > 0) {
    const rt::Size shown = units_.unitsOf(size());
    if (!before || shown != rt::Size{state.at.width, state.at.height}) {
      resizing_ = true;
      resize(units_.size(state.at.width, state.at.height));
      resizing_ = false;
    }
  }
  if (!before && state.at.x >= 0 && state.at.y >= 0) move(units_.x(state.at.x), units_.y(state.at.y));
  for (std::size_t i = 0; i < controls_.size() && i < state.controls.size(); ++i) {
    if (!controls_[i]) continue;
    const rt::ControlState* was = before && i < before->controls.size() ? &before->controls[i] : nullptr;
    const rt::ControlState& now = state.controls[i];
    controls_[i]->apply(now, was);
  }
  const rt::WindowSnapshot previous = applied_ ? last_ : rt::WindowSnapshot{};
  last_ = state;
  applied_ = true;
  for (std::size_t i = 0; i < controls_.size() && i < state.controls.size(); ++i) {
    if (!controls_[i]) continue;
    if (!before || i >= previous.controls.size() || state.controls[i].at != previous.controls[i].at) {
      place(*controls_[i]);
      if (QWidget* container = controls_[i]->container()) placeChildrenOf(container);
    }
  }
  if ((!before || state.focus != previous.focus) && state.focus >= 1 &&
      static_cast<std::size_t>(state.focus) <= controls_.size() && controls_[state.focus - 1]) {
    controls_[static_cast<std::size_t>(state.focus - 1)]->widget()->setFocus(Qt::OtherFocusReason);
  }
  if (state.hidden) {
    hide();
  } else if (!isVisible()) {
    show();
  }
}

void WindowView::place(ControlView& control) {
  if (!control.placed()) return;
  const std::size_t i = static_cast<std::size_t>(control.field() - 1);
  if (i >= last_.controls.size()) return;
  const rt::Rect at = last_.controls[i].at;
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
  return QWidget::eventFilter(watched, event);
}

void WindowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (resizing_ || !applied_) return;
  const rt::Size now = units_.unitsOf(event->size());
  if (now == rt::Size{last_.at.width, last_.at.height}) return;
  rt::Event e;
  e.code = rt::event::Sized;
  e.size = now;
  post(std::move(e));
}

void WindowView::closeEvent(QCloseEvent* event) {
  // The model decides whether and when the window closes.
  event->ignore();
  rt::Event e;
  e.code = rt::event::CloseWindow;
  post(std::move(e));
}

void WindowView::keyPressEvent(QKeyEvent* event) {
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

int WindowView::focusedField() const {
  const QWidget* focused = focusWidget();
  for (const auto& control : controls_) {
    if (!control) continue;
    const QWidget* w = control->widget();
    if (focused && (focused == w || w->isAncestorOf(focused))) {
      if (control->container()) continue;  // the innermost control, not its holder
      return control->field();
    }
  }
  return 0;
}

void WindowView::post(rt::Event e) const { rt::postEvent(last_.id, std::move(e)); }

}  // namespace qtview
