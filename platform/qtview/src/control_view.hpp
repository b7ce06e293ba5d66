#pragma once
// One control of a window drawn as a widget. Input becomes events posted to the
// window model; snapshots of the model come back through apply().
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "rt/backend.hpp"
#include "rt/definition.hpp"
#include "rt/events.hpp"
#include "rt/window.hpp"

namespace qtview {

struct ControlContext {
  int windowId = 0;
  int field = 0;
  const rt::ControlDef* def = nullptr;
  const rt::WindowDef* window = nullptr;
  std::function<void(rt::Event)> post;  // queues an event for the window model
};

// A QObject so that every connection made with it as context ends with it.
class ControlView : public QObject {
 public:
  explicit ControlView(ControlContext context);
  ~ControlView() override;

  QWidget* widget() const { return widget_; }
  // Where the controls it holds are placed; nullptr when it holds none.
  virtual QWidget* container() const { return nullptr; }
  // Whether the window lays it out from its position (a tab fills its sheet).
  virtual bool placed() const { return true; }
  // before is the state last applied, nullptr on the first snapshot.
  virtual void apply(const rt::ControlState& now, const rt::ControlState* before);

  int field() const { return context_.field; }
  const rt::ControlDef& def() const { return *context_.def; }

 protected:
  void setWidget(QWidget* widget);
  void post(rt::Event e) const { context_.post(std::move(e)); }
  rt::Event accepted() const;
  const ControlContext& context() const { return context_; }

 private:
  ControlContext context_;
  QPointer<QWidget> widget_;
};

// Builds the view of one control inside parent (the window, or the container of
// the control that holds it). holder is that control's view, nullptr for the window.
std::unique_ptr<ControlView> makeControlView(ControlContext context, QWidget* parent,
                                             ControlView* holder);

// The accessible name of a control: the one its definition gives, else its text
// without the shortcut mark, else its tip, else its name without the leading '?'.
QString accessibleNameOf(const rt::ControlDef& def);

}  // namespace qtview
