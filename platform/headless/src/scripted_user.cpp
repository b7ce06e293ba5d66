/*
 * Turns calls such as "choose row 3" or "press Enter" into the runtime events a user's action
 * would cause, and lets the calling thread wait until windows and message boxes reach a given
 * state. An action on a control first checks it against the last state the backend recorded, then
 * notes where the user's focus goes, then posts events to the thread that owns the window. Waits
 * sleep on the backend's condition variable, except the idle wait, which asks the runtime in short
 * slices. Two locks are involved, the backend's mutex for window and box state and userMutex_ for
 * remembered focus and typed text, and they are never held together.
 */
#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "headless/headless.hpp"
#include "headless_impl.hpp"
#include "list_keys.hpp"
#include "rt/text.hpp"
#include "rt/window.hpp"

namespace headless {
namespace {

std::string ms(std::chrono::milliseconds t) { return std::to_string(t.count()) + " ms"; }

// Every window and message box of the backend as text, for the message of a failed wait.
std::string shownWindows(const HeadlessBackend::Impl& d) {
  // Reads the window table and the waiting boxes without locking, so the caller must hold d.mutex.
  // The waits that fail still hold it when they build their message.
  std::string out;
  for (const auto& [id, shown] : d.windows.all()) {
    if (shown.open) out += "\n" + describe(shown.state);
  }
  if (out.empty()) out = "\n(no window open)";
  for (const auto& box : d.showing) out += "\nwaiting for an answer: " + describe(box.request);
  return out;
}

// The kinds Tab stops at; sheets, tabs and prompts are passed over.
bool takesFocus(rt::ControlKind kind) {
  return kind == rt::ControlKind::Button || kind == rt::ControlKind::List ||
         kind == rt::ControlKind::Check || kind == rt::ControlKind::Entry;
}

// A control a user can reach: it, the controls holding it and the window are shown
// and enabled.
bool reachable(const HeadlessBackend::Impl::Shown& w, int field) {
  // The walk climbs from the control through its parents and ends when a parent number falls
  // outside the control list, such as 0. A field that is itself out of range would skip the loop
  // and count as reachable, so callers check the range first. The caller also holds the backend's
  // mutex.
  if (w.state.hidden) return false;
  for (int f = field; f >= 1 && f <= static_cast<int>(w.state.controls.size());
       f = w.def->controls[static_cast<std::size_t>(f - 1)].parent) {
    const rt::ControlState& c = w.state.controls[static_cast<std::size_t>(f - 1)];
    if (c.hidden || c.disabled) return false;
  }
  return true;
}

// Hands the whole span over in one call, so the events of one action stay together, and turns a
// failed post into an exception.
void postAll(int windowId, std::span<rt::Event> events) {
  if (!rt::postEvents(windowId, events)) {
    throw std::runtime_error("window " + std::to_string(windowId) + " is not open");
  }
}

rt::Event eventOf(int code, int field, LONG position = 0) {
  rt::Event e;
  e.code = code;
  e.field = field;
  e.position = position;
  return e;
}

}  // namespace

// The backend is shared with the runtime, which reports windows to it from here on.
ScriptedUser::ScriptedUser() : backend_(std::make_shared<HeadlessBackend>()) {
  rt::setBackend(backend_);
}

ScriptedUser::~ScriptedUser() { rt::setBackend(nullptr); }

HeadlessBackend& ScriptedUser::backend() { return *backend_; }

int ScriptedUser::waitForWindow(std::string_view label, std::string_view title,
                                std::chrono::milliseconds timeout, bool fresh) {
  auto& d = backend_->impl();
  std::unique_lock lock(d.mutex);
  // Each label has its own set, and the empty label has one too: a window returned by a wait for
  // any window can still be returned as fresh by a wait that names its label. The reference stays
  // valid while the wait releases the lock, because inserting into a std::map does not move its
  // other elements.
  std::set<int>& taken = d.taken[rt::upper(rt::clip(label))];
  int found = 0;
  auto match = [&] {
    for (const auto& [id, shown] : d.windows.all()) {
      if (!shown.open || (fresh && taken.count(id) != 0)) continue;
      if (!label.empty() && !rt::sameTextNoCase(shown.state.label, label)) continue;
      if (!title.empty() && !rt::sameText(shown.state.title, title)) continue;
      found = id;
      return true;
    }
    return false;
  };
  // The condition is tested before sleeping, so a window that is already open is returned at once.
  if (!d.changed.wait_for(lock, timeout, match)) {
    throw WaitTimeout("no " + std::string(fresh ? "new " : "") + "window" +
                      (label.empty() ? "" : " " + std::string(label)) +
                      (title.empty() ? "" : " titled \"" + std::string(title) + "\"") +
                      " opened within " + ms(timeout) + shownWindows(d));
  }
  // Recorded even when fresh is false, so a later fresh wait with this label skips the window.
  taken.insert(found);
  return found;
}

void ScriptedUser::waitForClose(int windowId, std::chrono::milliseconds timeout) {
  auto& d = backend_->impl();
  std::unique_lock lock(d.mutex);
  auto closed = [&] {
    // An id the backend has never seen is not taken as closed: the wait then runs to its timeout.
    const auto* w = d.windows.find(windowId);
    return w && !w->open;
  };
  if (!d.changed.wait_for(lock, timeout, closed)) {
    throw WaitTimeout("window " + std::to_string(windowId) + " did not close within " +
                      ms(timeout) + shownWindows(d));
  }
}

void ScriptedUser::waitIdle(int windowId, std::chrono::milliseconds timeout) {
  // A box of the window's own thread keeps it busy until answered: looked for
  // between short waits so the wait fails at once, naming it.
  constexpr std::chrono::milliseconds slice = 50ms;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto& d = backend_->impl();
  while (true) {
    // Rounded down to whole milliseconds, so less than 1 ms left counts as 0.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Called without the backend's mutex, since the owner thread needs that mutex to report
    // changes while it works towards idle. With a timeout of 120 ms the slices are about 50, 50
    // and 20 ms, then a last check of 0 ms before the wait gives up.
    if (rt::waitWindowIdle(windowId, std::clamp(left, 0ms, slice))) return;
    std::lock_guard lock(d.mutex);
    const auto* w = d.windows.find(windowId);
    // An owner of 0 means the window is unknown; no box is matched to it then.
    const LONG owner = w ? w->state.thread : 0;
    for (const auto& box : d.showing) {
      if (owner != 0 && box.request.thread == owner) {
        throw WaitTimeout("window " + std::to_string(windowId) +
                          " cannot become idle while its message box waits for an answer: " +
                          describe(box.request));
      }
    }
    if (left <= 0ms) {
      throw WaitTimeout("window " + std::to_string(windowId) +
                        " did not become idle (its thread kept busy or blocked) within " + ms(timeout) +
                        shownWindows(d));
    }
  }
}

bool ScriptedUser::isOpen(int windowId) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  const auto* w = d.windows.find(windowId);
  return w && w->open;
}

rt::WindowSnapshot ScriptedUser::shown(int windowId) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  const auto* w = d.windows.find(windowId);
  if (!w) {
    throw std::out_of_range("window " + std::to_string(windowId) + " was never shown");
  }
  // A copy made under the lock, so the caller can read it while the owner thread goes on changing
  // the window.
  return w->state;
}

rt::WindowSnapshot ScriptedUser::snapshot(int windowId) const {
  rt::WindowSnapshot state = shown(windowId);
  state.focus = focusOf(windowId, state.focus);
  return state;
}

int ScriptedUser::field(int windowId, std::string_view use) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  return d.windows.field(windowId, use);
}

std::vector<int> ScriptedUser::openOf(std::string_view label) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  return d.windows.openOf(label);
}

bool ScriptedUser::openedBy(LONG thread) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  return d.windows.openedBy(thread);
}

void ScriptedUser::post(int windowId, rt::Event e) { postAll(windowId, std::span(&e, 1)); }

void ScriptedUser::post(int windowId, std::vector<rt::Event> events) { postAll(windowId, events); }

// Copies of the control's definition and state, usable after the lock is released. They show the
// moment of the check; the window may have changed by the time its owner takes the posted event.
struct ScriptedUser::Target {
  rt::ControlDef def;
  rt::ControlState state;
};

// Checks in order that the window is open, the field exists, the kind fits and the control can be
// reached. A closed window gives a plain runtime_error, the other three ActionRefused. The range
// check must come before the two that follow, as both rely on a valid index.
ScriptedUser::Target ScriptedUser::target(int windowId, int field,
                                          std::initializer_list<rt::ControlKind> kinds,
                                          std::string_view action) const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  const auto* found = d.windows.find(windowId);
  if (!found || !found->open) {
    throw std::runtime_error("window " + std::to_string(windowId) + " is not open");
  }
  const auto& w = *found;
  const std::string what = std::string(action) + " on field " + std::to_string(field);
  if (field < 1 || field > static_cast<int>(w.def->controls.size())) {
    throw ActionRefused(what + ": window " + w.state.label + " has no such control");
  }
  const rt::ControlDef& def = w.def->controls[static_cast<std::size_t>(field - 1)];
  if (std::find(kinds.begin(), kinds.end(), def.kind) == kinds.end()) {
    throw ActionRefused(what + ": " + def.use + " is a " + kindName(def.kind));
  }
  if (!reachable(w, field)) {
    throw ActionRefused(what + ": " + def.use + " is hidden or disabled, or its window is hidden");
  }
  return {def, w.state.controls[static_cast<std::size_t>(field - 1)]};
}

// Rows count from 1: with three rows, 1 to 3 pass and 0 or 4 are refused.
LONG ScriptedUser::listRow(const Target& t, LONG pos) const {
  if (pos < 1 || static_cast<std::size_t>(pos) > t.state.rows.size()) {
    throw ActionRefused(t.def.use + " has no row " + std::to_string(pos) + " (it has " +
                        std::to_string(t.state.rows.size()) + ")");
  }
  return pos;
}

void ScriptedUser::choose(int windowId, int field, LONG pos) {
  // Checked before the focus is touched, so a refused action leaves the remembered focus as it
  // was.
  listRow(target(windowId, field, {rt::ControlKind::List}, "choose"), pos);
  focusTo(windowId, field, true);
  post(windowId, {eventOf(rt::event::NewSelection, field, pos), eventOf(rt::event::Accepted, field, pos)});
}

void ScriptedUser::selectRow(int windowId, int field, LONG pos) {
  listRow(target(windowId, field, {rt::ControlKind::List}, "select"), pos);
  focusTo(windowId, field, true);
  post(windowId, eventOf(rt::event::NewSelection, field, pos));
}

void ScriptedUser::accept(int windowId, int field, LONG pos) {
  listRow(target(windowId, field, {rt::ControlKind::List}, "accept"), pos);
  focusTo(windowId, field, true);
  post(windowId, eventOf(rt::event::Accepted, field, pos));
}

void ScriptedUser::clearSelection(int windowId, int field) {
  // Called for its checks alone; the result is not needed. Position 0 in the event below stands
  // for no row.
  target(windowId, field, {rt::ControlKind::List}, "clear");
  focusTo(windowId, field, true);
  post(windowId, eventOf(rt::event::NewSelection, field, 0));
}

void ScriptedUser::typeAndAccept(int windowId, int field, std::string_view text) {
  target(windowId, field, {rt::ControlKind::Entry}, "type");
  {
    std::lock_guard lock(userMutex_);
    // Accepting ends the pending edit, so a later Enter no longer finds this text. pressKey has
    // already read the pending text when it calls here.
    edited_.erase({windowId, field});
  }
  focusTo(windowId, field, true);
  // Reported before the event is posted, so the owner cannot take the Accepted event ahead of the
  // text.
  rt::reportEdit(windowId, field, std::string(text));
  rt::Event e = eventOf(rt::event::Accepted, field);
  e.value = std::string(text);
  post(windowId, std::move(e));
}

void ScriptedUser::edit(int windowId, int field, std::string_view text) {
  const Target t = target(windowId, field, {rt::ControlKind::Entry}, "edit");
  rt::reportEdit(windowId, field, std::string(text));
  {
    std::lock_guard lock(userMutex_);
    // The value the entry showed at the check is kept beside the text; entryText compares against
    // it to tell whether the program has set the entry since.
    edited_[{windowId, field}] = {std::string(text), t.state.value};
  }
  // Typing goes to the entry the user clicked into.
  focusTo(windowId, field, false);
}

std::string ScriptedUser::entryText(int windowId, const Target& t) const {
  // What was typed stays until the window's program sets the entry's value.
  std::lock_guard lock(userMutex_);
  // If the entry showed "A" when "B" was typed, Enter accepts "B" while the value is still "A".
  // Once the program sets "C", the stored "A" no longer matches and "C" is accepted.
  auto it = edited_.find({windowId, t.state.field});
  return it != edited_.end() && it->second.modelValue == t.state.value ? it->second.text
                                                                                 : std::string(rt::clip(t.state.value));
}

void ScriptedUser::tick(int windowId, int field, bool on) {
  // A check box stores the values its definition gives it.
  const Target t = target(windowId, field, {rt::ControlKind::Check}, "tick");
  focusTo(windowId, field, true);
  rt::Event e = eventOf(rt::event::Accepted, field);
  e.value = on ? t.def.trueValue : t.def.falseValue;
  post(windowId, std::move(e));
}

void ScriptedUser::press(int windowId, int field) {
  target(windowId, field, {rt::ControlKind::Button}, "press");
  focusTo(windowId, field, true);
  post(windowId, eventOf(rt::event::Accepted, field));
}

// The user's own focus wins while the model's focus is one of the fields in passing; any other
// value means the program moved it, and the model's focus is returned.
int ScriptedUser::focusOf(int windowId, int modelFocus) const {
  std::lock_guard lock(userMutex_);
  auto it = focusMoved_.find(windowId);
  return it != focusMoved_.end() && it->second.passing.count(modelFocus) != 0 ? it->second.field : modelFocus;
}

int ScriptedUser::focusOf(int windowId) const { return focusOf(windowId, shown(windowId).focus); }

void ScriptedUser::moveFocus(int windowId) {
  auto& d = backend_->impl();
  int next = 0;
  // Must run before the lock below: focusOf takes the same mutex through shown(), and a std::mutex
  // cannot be locked twice by one thread.
  const int from = focusOf(windowId);
  {
    std::lock_guard lock(d.mutex);
    const auto& w = *d.windows.find(windowId);
    const int count = static_cast<int>(w.def->controls.size());
    for (int step = 1; step <= count && next == 0; ++step) {
      // Walks the fields in a ring, starting after the current one. With 5 controls and the focus
      // on 4 the order is 5, 1, 2, 3, 4, so the focus stays put when nothing else can take it.
      // With no focus (0) the walk starts at field 1.
      const int f = (std::max(from, 0) + step - 1) % count + 1;
      if (takesFocus(w.def->controls[static_cast<std::size_t>(f - 1)].kind) && reachable(w, f)) next = f;
    }
  }
  // Outside the block above, as focusTo locks the backend's mutex again. No event is posted, so
  // the model does not learn of a Tab.
  if (next != 0) focusTo(windowId, next, false);
}

void ScriptedUser::focusTo(int windowId, int field, bool modelFollows) {
  // Read before userMutex_ is taken, which keeps the two locks from being nested.
  const int modelFocus = shown(windowId).focus;
  std::lock_guard lock(userMutex_);
  FocusMoved& moved = focusMoved_[windowId];
  // A focus the model reached, or one it was not on the way to, starts afresh.
  if (moved.passing.count(modelFocus) == 0 || modelFocus == moved.field) moved.passing = {modelFocus};
  // Say the model's focus is 2 and Tab moves the user to 3: passing is {2} and field is 3.
  // Pressing button 5 next makes passing {2, 5} and field 5, so 5 is reported both before and
  // after the model takes the event. If the program then sets the focus to 7, which is not in
  // passing, 7 is reported.
  if (modelFollows) moved.passing.insert(field);
  moved.field = field;
}

// Returns whether the key was used up; on false, pressKey posts it as an ordinary key. The current
// row is the one last shown, so two Down presses start from the same row unless the first move has
// been shown in between, which waitIdle can ensure.
bool ScriptedUser::keyOnList(int windowId, const Target& t, int keycode) {
  const LONG current = t.state.selected;
  if (keycode == rt::key::Enter) {
    if (current < 1) return false;
    post(windowId, eventOf(rt::event::Accepted, t.state.field, current));
    return true;
  }
  static constexpr int navigation[] = {key::Up, key::Down, key::Home, key::End, key::Left, key::Right};
  if (std::find(std::begin(navigation), std::end(navigation), keycode) == std::end(navigation)) return false;
  const ListMove move = moveInList(t.state.rows, current, keycode);
  // A navigation key with nowhere to go, such as one that yields no move at the end of a list, is
  // still used up, and no event is posted.
  if (move.kind == ListMove::None) return true;
  const int code = move.kind == ListMove::Select   ? rt::event::NewSelection
                   : move.kind == ListMove::Expand ? rt::event::Expanded
                                                   : rt::event::Contracted;
  post(windowId, eventOf(code, t.state.field, move.row));
  return true;
}

std::optional<ScriptedUser::Target> ScriptedUser::focused(int windowId) const {
  // Worked out before locking, for the same reason as in moveFocus.
  const int focus = focusOf(windowId);
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  const auto& w = *d.windows.find(windowId);
  if (focus < 1 || focus > static_cast<int>(w.def->controls.size()) || !reachable(w, focus)) return std::nullopt;
  return Target{w.def->controls[static_cast<std::size_t>(focus - 1)],
                w.state.controls[static_cast<std::size_t>(focus - 1)]};
}

// Tries the focused control's own use of the key first. What no control uses, including Enter on a
// list with no selected row, falls through to the PressedKey event at the end, which is posted
// even when the focused control cannot be reached.
void ScriptedUser::pressKey(int windowId, int keycode) {
  if (!isOpen(windowId)) throw std::runtime_error("window " + std::to_string(windowId) + " is not open");
  if (snapshot(windowId).hidden) throw ActionRefused("key: window " + std::to_string(windowId) + " is hidden");
  if (keycode == key::Tab) {
    moveFocus(windowId);
    return;
  }
  if (const std::optional<Target> t = focused(windowId)) {
    const rt::ControlKind kind = t->def.kind;
    const int field = t->state.field;
    if (kind == rt::ControlKind::List && keyOnList(windowId, *t, keycode)) return;
    if (kind == rt::ControlKind::Button && (keycode == key::Space || keycode == rt::key::Enter)) {
      press(windowId, field);
      return;
    }
    if (kind == rt::ControlKind::Check && keycode == key::Space) {
      // Toggles: a value equal to the definition's true value unticks the box, and any other value
      // ticks it.
      tick(windowId, field, t->state.value != t->def.trueValue);
      return;
    }
    if (kind == rt::ControlKind::Entry && keycode == rt::key::Enter) {
      typeAndAccept(windowId, field, entryText(windowId, *t));
      return;
    }
  }
  rt::Event e = eventOf(rt::event::PressedKey, focusOf(windowId));
  e.keycode = keycode;
  post(windowId, std::move(e));
}

void ScriptedUser::setExpanded(int windowId, int field, LONG pos, bool expanded) {
  const Target t = target(windowId, field, {rt::ControlKind::List}, expanded ? "expand" : "collapse");
  // listRow runs first and refuses a position outside the list before hasBranch looks at it.
  // Whether the branch is already open or closed is not checked; the event is posted either way.
  if (!hasBranch(t.state.rows, listRow(t, pos))) {
    throw ActionRefused(t.def.use + ": row " + std::to_string(pos) + " opens no branch");
  }
  focusTo(windowId, field, false);
  post(windowId, eventOf(expanded ? rt::event::Expanded : rt::event::Contracted, field, pos));
}

void ScriptedUser::resize(int windowId, int width, int height) {
  if (snapshot(windowId).hidden) throw ActionRefused("resize: window " + std::to_string(windowId) + " is hidden");
  // Field 0: the event concerns the window itself, not one of its controls.
  rt::Event e = eventOf(rt::event::Sized, 0);
  e.size = rt::Size{width, height};
  post(windowId, std::move(e));
}

// Returns as soon as the request is posted; use waitForClose to know that the window has gone.
void ScriptedUser::close(int windowId) { post(windowId, eventOf(rt::event::CloseWindow, 0)); }

void ScriptedUser::answerNextMessage(int button) {
  auto& d = backend_->impl();
  {
    std::lock_guard lock(d.mutex);
    // May be queued before the box appears. Each box takes one answer, the oldest box the oldest
    // answer.
    d.answers.push_back(button);
  }
  d.changed.notify_all();
}

rt::MessageRequest ScriptedUser::waitForMessage(std::chrono::milliseconds timeout) {
  auto& d = backend_->impl();
  std::unique_lock lock(d.mutex);
  if (!d.changed.wait_for(lock, timeout, [&] { return !d.showing.empty(); })) {
    throw WaitTimeout("no message box appeared within " + ms(timeout) + shownWindows(d));
  }
  // The box stays in the queue, so a second call returns the same one until it has been answered
  // or has timed out.
  return d.showing.front().request;
}

std::vector<MessageSeen> ScriptedUser::messages() const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  return d.answered;
}

std::vector<rt::MessageRequest> ScriptedUser::openMessages() const {
  auto& d = backend_->impl();
  std::lock_guard lock(d.mutex);
  std::vector<rt::MessageRequest> out;
  for (const auto& box : d.showing) out.push_back(box.request);
  return out;
}

std::vector<rt::MessageRequest> ScriptedUser::dismissMessages() {
  auto& d = backend_->impl();
  std::vector<rt::MessageRequest> out;
  {
    std::lock_guard lock(d.mutex);
    // Affects only boxes that start waiting from now on, and stays at 0 until setAnswerTimeout
    // changes it. Boxes already waiting keep the limit they began with, so they need the answers
    // queued below.
    d.answerTimeout = 0ms;
    // Drops answers queued earlier, which the waiting boxes would otherwise take ahead of the
    // zeros. With two boxes waiting the queue becomes 0, 0, one for each.
    d.answers.clear();
    for (const auto& box : d.showing) {
      out.push_back(box.request);
      d.answers.push_back(0);
    }
  }
  d.changed.notify_all();
  return out;
}

}  // namespace headless
