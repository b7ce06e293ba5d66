/*
 * Builds the four-control test window and runs it on a thread of its own. The constructor
 * registers the definition, starts the thread and waits until the window is open, so a test can
 * post events as soon as it has the object. The destructor posts CloseWindow, which ends the loop,
 * and joins.
 */
#include "test_window.hpp"

namespace testwin {

void registerTestWindow() {
  rt::WindowDef w;
  w.label = std::string(Label);
  w.at = {-1, -1, 200, 150};
  w.title = "Prueba";
  rt::ControlDef tree = rt::makeControl(rt::ControlKind::List, "?Tree", "", {1, 20, 100, TreeHeight});
  tree.format = "80L(2)T";
  rt::ControlDef name = rt::makeControl(rt::ControlKind::Entry, "?Name", "", {1, 70, 60, 10});
  name.picture = "s20";
  w.controls = {rt::makeControl(rt::ControlKind::Button, "?Ok", "&Aceptar", {1, 1, 40, 14}), tree, name,
                rt::makeControl(rt::ControlKind::Check, "?Flag", "Exacto", {1, 85, -1, -1})};
  rt::registerDefinition(Definition, std::move(w));
}

rt::ListRow row(rt::RowText text, LONG level) {
  rt::ListRow r;
  r.text = std::move(text);
  r.level = level;
  return r;
}

OwnerLoop::OwnerLoop(std::vector<rt::ListRow> rows, Handler handler)
    : rows(std::move(rows)), handler_(std::move(handler)) {
  registerTestWindow();
  worker_ = std::thread([this] { run(); });
  std::unique_lock lock(mutex_);
  // A nonzero id_ doubles as the sign that the window is open, so a notification sent before this
  // wait is not lost.
  opened_.wait(lock, [this] { return id_ != 0; });
}

OwnerLoop::~OwnerLoop() {
  if (worker_.joinable()) {
    rt::Event close;
    close.code = rt::event::CloseWindow;
    rt::postEvent(id_, close);
    worker_.join();
  }
}

void OwnerLoop::join() {
  if (worker_.joinable()) worker_.join();
}

void OwnerLoop::run() {
  auto w =
      rt::Window::create(Definition, Label,
                         {rt::listBinding(Tree, rows), rt::varBinding(Name, rt::bindText(name)),
                          rt::varBinding(Flag, rt::bindByte(flag))});
  w->open();
  {
    std::lock_guard lock(mutex_);
    id_ = w->id();
    thread_ = w->ownerThread();
  }
  opened_.notify_all();
  while (true) {
    rt::Event e = w->nextEvent();
    // Recorded before the handler runs, so it shows the state as the event arrived. CloseWindow is
    // recorded too but never reaches the handler.
    seen.push_back({e, name.str(), flag, w->choice(Tree)});
    if (e.code == rt::event::CloseWindow) break;
    if (handler_) handler_(*w, e);
  }
  w->close();
}

}  // namespace testwin
