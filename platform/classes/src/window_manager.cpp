/*
 * Runs a window from opening to closing and reports how it ended. Run calls Init, then Ask, which
 * takes events one by one until the window closes or a handler returns Fatal, and finally Kill.
 * TakeEvent sends each event to the field or the window handlers, and these steer the outcome
 * through Response, where 0 means not decided yet. Init here opens nothing, and Ask returns at
 * once without a window, so Open has to come before Ask. Toolbar and translator are optional and
 * are held by address only.
 */
#include "wl/window_manager.hpp"

#include "rt/events.hpp"
#include "rt/window.hpp"
#include "wl/toolbar_class.hpp"
#include "wl/translator_class.hpp"

namespace wl {

namespace {

// Controls are shown again from their variables; edits not yet stored are dropped.
void redraw(rt::Window* window) {
  if (window != nullptr) window->display();
}

}  // namespace

WindowManager::WindowManager() = default;
WindowManager::~WindowManager() = default;

void WindowManager::Ask() {
  if (window_ == nullptr) return;
  while (window_->isOpen()) {
    const rt::Event e = window_->nextEvent();
    // A loop nested inside a handler (a message box, another window) gets its own
    // current event and gives this one back when it ends.
    rt::CurrentEventScope current(e);
    // Fatal leaves the loop with the window still open; Run then closes it through Kill.
    if (TakeEvent() == level::Fatal) break;
  }
}

BYTE WindowManager::Init() {
  Response = 0;
  killed_ = false;
  return level::Benign;
}

BYTE WindowManager::Kill() {
  // A repeated call changes nothing and answers Notify; Init arms Kill again. The flag is set
  // before the window closes, so a call made during the closing also returns here.
  if (killed_) return level::Notify;
  killed_ = true;
  if (window_ != nullptr && window_->isOpen()) window_->close();
  if (toolbar_ != nullptr) toolbar_->Kill();
  return level::Benign;
}

void WindowManager::Open() {
  // Opens the last known window again with the same owner; without an earlier Open(window, owner)
  // nothing happens.
  if (window_ != nullptr && !window_->isOpen()) Open(*window_, owner_);
}

void WindowManager::Open(rt::Window& window, rt::Window* owner) {
  window_ = &window;
  owner_ = owner;
  // A window that is already open is not opened twice, but it still gets the toolbar, the
  // translation and the first field.
  if (!window.isOpen()) window.open(owner);
  if (toolbar_ != nullptr) toolbar_->Init(window);
  if (translator_ != nullptr) translator_->TranslateWindow(window);
  if (FirstField != 0) window.select(FirstField);
}

void WindowManager::PrimeFields() { redraw(window_); }

void WindowManager::PrimeUpdate() { Update(); }

void WindowManager::Reset(BYTE /*force*/) { redraw(window_); }

void WindowManager::RestoreField(LONG /*field*/) { redraw(window_); }

BYTE WindowManager::Run() {
  try {
    if (Init() == level::Benign) {
      Ask();
    } else {
      Response = response::Cancelled;
    }
  } catch (...) {
    // Whatever went wrong, the window is closed and the toolbar released.
    Kill();
    throw;
  }
  Kill();
  // A run that ended with no response set, for example because no window was opened, counts as
  // Cancelled.
  return Response != 0 ? Response : response::Cancelled;
}

BYTE WindowManager::Run(USHORT number, BYTE request) {
  const auto it = updateProcedures_.find(number);
  // An empty function is treated like a missing one, since calling it would throw
  // std::bad_function_call.
  if (it == updateProcedures_.end() || !it->second) return response::Cancelled;
  return it->second(request);
}

void WindowManager::SetAlerts() {
  if (window_ == nullptr || toolbar_ == nullptr) return;
  for (int key : toolbar_->AlertKeys()) window_->alert(key);
}

void WindowManager::SetResponse(BYTE response) {
  // The window does not close here: the posted CloseWindow reaches TakeCloseEvent through the
  // event loop, and that keeps a response other than 0. After SetResponse(Completed), Run
  // therefore returns Completed, while a plain close by the user gives Cancelled.
  Response = response;
  if (window_ != nullptr) window_->post(rt::event::CloseWindow);
}

BYTE WindowManager::TakeAccepted() { return level::Benign; }

// The form is done: the window closes with the response Completed.
BYTE WindowManager::TakeCompleted() {
  SetResponse(response::Completed);
  return level::Benign;
}

BYTE WindowManager::TakeCloseEvent() {
  if (Response == 0) Response = response::Cancelled;
  if (window_ != nullptr) window_->close();
  return level::Benign;
}

// Field 0 stands for the window itself, so such events go to TakeWindowEvent.
BYTE WindowManager::TakeEvent() { return rt::FIELD() != 0 ? TakeFieldEvent() : TakeWindowEvent(); }

BYTE WindowManager::TakeFieldEvent() {
  switch (rt::EVENT()) {
    case rt::event::Accepted:
      return TakeAccepted();
    case rt::event::NewSelection:
      return TakeNewSelection();
    case rt::event::Selected:
      return TakeSelected();
    default:
      return level::Benign;
  }
}

BYTE WindowManager::TakeNewSelection() { return level::Benign; }

BYTE WindowManager::TakeNotify(ULONG /*code*/, LONG /*thread*/, LONG /*parameter*/) {
  return level::Benign;
}

BYTE WindowManager::TakeRejected() { return level::Benign; }

BYTE WindowManager::TakeSelected() { return level::Benign; }

BYTE WindowManager::TakeWindowEvent() {
  switch (rt::EVENT()) {
    case rt::event::CloseWindow:
      return TakeCloseEvent();
    case rt::event::OpenWindow:
      if (FirstField != 0 && window_ != nullptr) window_->select(FirstField);
      return level::Benign;
    case rt::event::Notify: {
      const rt::Event& e = rt::currentEvent();
      return TakeNotify(static_cast<ULONG>(e.notifyCode), e.notifyThread, e.notifyParameter);
    }
    default:
      return level::Benign;
  }
}

void WindowManager::Update() {
  if (window_ != nullptr) window_->update();
}

void WindowManager::TakeDisableButton(LONG control, BYTE disable) {
  if (toolbar_ != nullptr) toolbar_->DisableButton(control, disable);
}

void WindowManager::InsertAction() { Request = request::Insert; }

void WindowManager::ChangeAction() { Request = request::Change; }

void WindowManager::DeleteAction() { Request = request::Delete; }

void WindowManager::SaveOnChangeAction() { Update(); }

void WindowManager::SaveOnInsertAction() { Update(); }

// Works before or after Open: an open window is attached now, otherwise Open does it. Kill still
// calls the toolbar, so it must outlive that call.
void WindowManager::AddItem(ToolbarClass& toolbar) {
  toolbar_ = &toolbar;
  if (window_ != nullptr && window_->isOpen()) toolbar.Init(*window_);
}

void WindowManager::AddItem(TranslatorClass& translator) {
  translator_ = &translator;
  if (window_ != nullptr && window_->isOpen()) translator.TranslateWindow(*window_);
}

void WindowManager::SetUpdateProcedure(USHORT number, std::function<BYTE(BYTE request)> procedure) {
  updateProcedures_.insert_or_assign(number, std::move(procedure));
}

}  // namespace wl
