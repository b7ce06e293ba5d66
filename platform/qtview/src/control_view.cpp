#include "control_view.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "accessible_controls.hpp"
#include "colours.hpp"
#include "dialog_units.hpp"
#include "drop_list_control.hpp"
#include "images.hpp"
#include "text_edge.hpp"
#include "tree_list_control.hpp"

namespace qtview {

ControlView::ControlView(ControlContext context) : context_(std::move(context)) {}
ControlView::~ControlView() = default;

void ControlView::setWidget(QWidget* widget) {
  widget_ = widget;
  const rt::ControlDef& d = def();
  widget->setObjectName(toQt(d.use));
  widget->setAccessibleName(accessibleNameOf(d));
  widget->setAccessibleDescription(toQt(d.accessibleDescription.empty() ? d.tip : d.accessibleDescription));
  if (!d.tip.empty()) widget->setToolTip(toQt(d.tip));
  if (!d.msg.empty()) widget->setStatusTip(toQt(d.msg));
  // Set only where it changes what is shown: a palette set is copied into each of
  // the widget's parts, and the style caches its drawings once more per copy.
  if (auto colour = colourOf(d.background); colour && widget->palette().color(QPalette::Base) != *colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, *colour);
    widget->setPalette(palette);
  }
  if (!d.font.face.empty() || d.font.size > 0 || d.font.weight > 0) {
    widget->setFont(fontFor(d.font, widget->font()));
  }
  if (!d.cursor.empty()) {
    if (const rt::ImageResource* image = rt::findImage(*context_.window, d.cursor)) {
      if (auto cursor = cursorFrom(*image)) widget->setCursor(*cursor);
    }
  }
}

void ControlView::apply(const rt::ControlState& now, const rt::ControlState* before) {
  if (!widget_) return;
  if (!before || now.hidden != before->hidden) widget_->setHidden(now.hidden);
  if (!before || now.disabled != before->disabled) widget_->setEnabled(!now.disabled);
}

rt::Event ControlView::accepted() const {
  rt::Event e;
  e.code = rt::event::Accepted;
  e.field = context_.field;
  return e;
}

QString accessibleNameOf(const rt::ControlDef& def) {
  if (!def.accessibleName.empty()) return toQt(def.accessibleName);
  if (!def.text.empty()) {
    QString text = toQt(def.text);
    // "&&" is a literal ampersand; a single '&' only marks the shortcut.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
  }
  if (!def.tip.empty()) return toQt(def.tip);
  const rt::ListFormat format = rt::parseListFormat(def.format);
  if (!format.tip.empty()) return toQt(format.tip);
  QString name = toQt(def.use);
  if (name.startsWith(QLatin1Char('?'))) name.remove(0, 1);
  return name;
}

namespace {

class ButtonControl : public ControlView {
 public:
  ButtonControl(ControlContext context, QWidget* parent) : ControlView(std::move(context)) {
    button_ = new QPushButton(toQt(def().text), parent);
    button_->setAutoDefault(false);
    if (!def().icon.empty()) {
      if (const rt::ImageResource* image = rt::findImage(*this->context().window, def().icon)) {
        // At the size the image was drawn at: decoded once for the icon and its size.
        const QIcon icon = iconFrom(*image);
        button_->setIcon(icon);
        if (const QList<QSize> sizes = icon.availableSizes(); !sizes.isEmpty()) button_->setIconSize(sizes.first());
      }
    }
    setWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] { post(accepted()); });
  }
  void apply(const rt::ControlState& now, const rt::ControlState* before) override {
    ControlView::apply(now, before);
    if (before && now.text != before->text) button_->setText(toQt(now.text));
  }

 private:
  QPushButton* button_;
};

class CheckControl : public ControlView {
 public:
  CheckControl(ControlContext context, QWidget* parent) : ControlView(std::move(context)) {
    box_ = new QCheckBox(toQt(def().text), parent);
    setWidget(box_);
    // clicked() comes from the user only, never from a snapshot being applied.
    connect(box_, &QCheckBox::clicked, this, [this](bool on) {
      rt::Event e = accepted();
      e.value = on ? def().trueValue : def().falseValue;
      post(std::move(e));
    });
  }
  void apply(const rt::ControlState& now, const rt::ControlState* before) override {
    ControlView::apply(now, before);
    if (before && now.text != before->text) box_->setText(toQt(now.text));
    box_->setChecked(rt::sameText(now.value, def().trueValue));
  }

 private:
  QCheckBox* box_;
};

class EntryControl : public ControlView {
 public:
  EntryControl(ControlContext context, QWidget* parent) : ControlView(std::move(context)) {
    edit_ = new QLineEdit(parent);
    const std::string& picture = def().picture;
    if (picture.size() > 1 && (picture[0] == 's' || picture[0] == 'S')) {
      bool ok = false;
      const int length = toQt(picture.substr(1)).toInt(&ok);
      if (ok && length > 0) edit_->setMaxLength(length);
    }
    setWidget(edit_);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
      rt::reportEdit(this->context().windowId, field(), fromQt(text));
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
      rt::Event e = accepted();
      e.value = fromQt(edit_->text());
      post(std::move(e));
    });
  }
  void apply(const rt::ControlState& now, const rt::ControlState* before) override {
    ControlView::apply(now, before);
    // Only a value the model changed is shown, so typing is never overwritten by a
    // snapshot that still carries the old value.
    if (before && now.value == before->value) return;
    const QString shown = toQt(rt::clip(now.value));
    if (edit_->text() != shown) edit_->setText(shown);
  }

 private:
  QLineEdit* edit_;
};

class PromptControl : public ControlView {
 public:
  PromptControl(ControlContext context, QWidget* parent) : ControlView(std::move(context)) {
    if (def().text.empty() && def().accessibleName.empty()) {
      label_ = new StatusLine(parent);
      setWidget(label_);
      // Named by what it says, and so announced when it changes.
      label_->setAccessibleName({});
    } else {
      label_ = new QLabel(toQt(def().text), parent);
      setWidget(label_);
    }
  }
  void apply(const rt::ControlState& now, const rt::ControlState* before) override {
    ControlView::apply(now, before);
    if (before && now.text != before->text) label_->setText(toQt(now.text));
  }

 private:
  QLabel* label_;
};

class SheetControl : public ControlView {
 public:
  SheetControl(ControlContext context, QWidget* parent) : ControlView(std::move(context)) {
    tabs_ = new QTabWidget(parent);
    // Its one tab is no stop of the keyboard's: the focus goes to what the tab holds.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->tabBar()->setFocusPolicy(Qt::NoFocus);
    setWidget(tabs_);
  }
  QTabWidget* tabs() const { return tabs_; }

 private:
  QTabWidget* tabs_;
};

class TabControl : public ControlView {
 public:
  TabControl(ControlContext context, QWidget* parent, ControlView* holder)
      : ControlView(std::move(context)) {
    page_ = new QWidget(parent);
    setWidget(page_);
    if (auto* sheet = dynamic_cast<SheetControl*>(holder)) {
      const int index = sheet->tabs()->addTab(page_, toQt(def().text));
      sheet->tabs()->tabBar()->setAccessibleTabName(index, page_->accessibleName());
      sheet->tabs()->tabBar()->setAccessibleName(page_->accessibleName());
      sheet->tabs()->tabBar()->setAccessibleDescription(page_->accessibleDescription());
    }
  }
  QWidget* container() const override { return page_; }
  bool placed() const override { return false; }

 private:
  QWidget* page_;
};

}  // namespace

std::unique_ptr<ControlView> makeControlView(ControlContext context, QWidget* parent,
                                             ControlView* holder) {
  switch (context.def->kind) {
    case rt::ControlKind::Button:
      return std::make_unique<ButtonControl>(std::move(context), parent);
    case rt::ControlKind::Check:
      return std::make_unique<CheckControl>(std::move(context), parent);
    case rt::ControlKind::Entry:
      return std::make_unique<EntryControl>(std::move(context), parent);
    case rt::ControlKind::Prompt:
      return std::make_unique<PromptControl>(std::move(context), parent);
    case rt::ControlKind::Sheet:
      return std::make_unique<SheetControl>(std::move(context), parent);
    case rt::ControlKind::Tab:
      return std::make_unique<TabControl>(std::move(context), parent, holder);
    case rt::ControlKind::List:
      if (context.def->drop > 0) return std::make_unique<DropListControl>(std::move(context), parent);
      return std::make_unique<TreeListControl>(std::move(context), parent);
  }
  return nullptr;
}

}  // namespace qtview
