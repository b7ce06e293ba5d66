#include "test_window.hpp"

namespace testwin {

void registerTestWindow() {
  rt::WindowDef w;
  w.label = std::string(Label);
  w.at = {-1, -1, 200, 150};
  w.title = "Prueba";
  rt::ControlDef ok;
  ok.kind = rt::ControlKind::Button;
  ok.use = "?Ok";
  ok.text = "&Aceptar";
  ok.at = {1, 1, 40, 14};
  rt::ControlDef tree;
  tree.kind = rt::ControlKind::List;
  tree.use = "?Tree";
  tree.format = "80L(2)T";
  tree.at = {1, 20, 100, TreeHeight};
  rt::ControlDef name;
  name.kind = rt::ControlKind::Entry;
  name.use = "?Name";
  name.picture = "s20";
  name.at = {1, 70, 60, 10};
  rt::ControlDef flag;
  flag.kind = rt::ControlKind::Check;
  flag.use = "?Flag";
  flag.text = "Exacto";
  flag.at = {1, 85, -1, -1};
  w.controls = {ok, tree, name, flag};
  rt::registerDefinition(Definition, std::move(w));
}

rt::ListRow row(std::string text, LONG level) {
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
    seen.push_back({e, name.str(), flag, w->choice(Tree)});
    if (e.code == rt::event::CloseWindow) break;
    if (handler_) handler_(*w, e);
  }
  w->close();
}

}  // namespace testwin
