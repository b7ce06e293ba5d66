#include "recorder.hpp"

#include "output.hpp"
#include "rt/text.hpp"
#include "script.hpp"
#include "suite/contract.hpp"

namespace host {
namespace {

bool startsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// A control by its name, or by its field number when it has none.
std::string controlName(const rt::ControlDef& c, int field) {
  return c.use.empty() ? std::to_string(field) : rt::toUtf8(c.use);
}

// The script line of an action the recorder writes.
std::string line(std::string_view action, const std::vector<std::string>& words = {}) {
  return scriptLine(*scriptAction(action), words).value_or("# not recordable: a typed text with a quote");
}

}  // namespace

ScriptRecorder::ScriptRecorder(LineWriter out, std::shared_ptr<const WindowTap> tap)
    : out_(std::move(out)), tap_(std::move(tap)) {}

// The first line that cannot be written ends the recording: a script missing a
// line would replay something else.
void ScriptRecorder::write(const std::string& line) {
  if (failed_) return;
  try {
    out_(line + '\n');
  } catch (const rt::FileWriteError& e) {
    failed_ = true;
    printError(std::string(e.what()) + " (the recording stops here)");
  }
}

bool ScriptRecorder::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::vector<std::string> ScriptRecorder::rowWords(const rt::WindowSnapshot& shown, int field, LONG pos) const {
  const auto& rows = shown.controls[static_cast<std::size_t>(field - 1)].rows;
  if (pos < 1 || static_cast<std::size_t>(pos) > rows.size()) return {std::to_string(pos)};
  const std::string text = rt::toUtf8(rows[static_cast<std::size_t>(pos - 1)].text);
  // A text that reads as a number or cannot be quoted goes by its position.
  if (text.find('"') != std::string::npos || startsWithDigit(text)) return {std::to_string(pos)};
  int nth = 0;
  for (LONG i = 1; i <= pos; ++i) {
    if (rt::sameText(rows[static_cast<std::size_t>(i - 1)].text, rows[static_cast<std::size_t>(pos - 1)].text)) ++nth;
  }
  if (nth > 1) return {text, "#" + std::to_string(nth)};
  return {text};
}

std::string ScriptRecorder::lineFor(int windowId, const rt::Event& e) const {
  const std::shared_ptr<const rt::WindowDef> def = tap_->definition(windowId);
  const std::optional<rt::WindowSnapshot> shown = tap_->lastShown(windowId);
  RecordedInput input{e, shown && !shown->hidden, nullptr, {}, {}};
  if (def && shown && e.field >= 1 && static_cast<std::size_t>(e.field) <= def->controls.size() &&
      static_cast<std::size_t>(e.field) <= shown->controls.size()) {
    input.control = &def->controls[static_cast<std::size_t>(e.field - 1)];
    input.controlWord = controlName(*input.control, e.field);
    input.rowWords = [this, &shown, field = e.field](LONG pos) { return rowWords(*shown, field, pos); };
  }
  for (const ScriptAction& action : scriptActions()) {
    if (!action.record) continue;
    if (const auto words = action.record(input)) return line(action.name, *words);
  }
  return "";
}

std::string ScriptRecorder::editLine(int windowId, int field, const std::string& value) const {
  const std::shared_ptr<const rt::WindowDef> def = tap_->definition(windowId);
  if (!def || field < 1 || static_cast<std::size_t>(field) > def->controls.size()) return "";
  return line("edit", {controlName(def->controls[static_cast<std::size_t>(field - 1)], field), rt::toUtf8(value)});
}

void ScriptRecorder::flushEdit() {
  if (!edit_) return;
  const Edit pending = std::move(*edit_);
  edit_.reset();
  const std::string edit = editLine(pending.window, pending.field, pending.value);
  if (edit.empty()) return;
  actOn(pending.window);
  write(edit);
  acted_ = true;
}

void ScriptRecorder::edited(int windowId, int field, const std::string& value) {
  std::lock_guard lock(mutex_);
  if (edit_ && (edit_->window != windowId || edit_->field != field)) flushEdit();
  edit_ = Edit{windowId, field, value};
}

void ScriptRecorder::finish() {
  std::lock_guard lock(mutex_);
  flushEdit();
}

void ScriptRecorder::actOn(int windowId) {
  waitIdle();
  acted_ = false;
  // A post went to every menu, and the window now used may not have taken it yet.
  const bool posted = postCode_ != 0;
  if (windowId == current_) return;
  const std::optional<rt::WindowSnapshot> shown = tap_->lastShown(windowId);
  if (!shown) return;
  const std::vector<int> open = tap_->openOf(shown->label);
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (open[i] != windowId) continue;
    write(line("use", {rt::toUtf8(shown->label), "#" + std::to_string(i + 1)}));
    if (posted) write(line("wait idle"));
  }
  current_ = windowId;
}

void ScriptRecorder::waitIdle() {
  // A window cannot become idle while a box of its thread waits: what the user
  // does meanwhile is queued behind the answer, as it is replayed.
  if (acted_ && asking_ == 0) write(line("wait idle"));
}

void ScriptRecorder::posted(int windowId, const rt::Event& e) {
  std::lock_guard lock(mutex_);
  // Enter on the text typed is "type"; anything else comes after the edit.
  if (edit_ && e.code == rt::event::Accepted && edit_->window == windowId && edit_->field == e.field &&
      e.value == edit_->value) {
    edit_.reset();
  }
  flushEdit();
  if (e.code >= rt::event::User) {
    if (e.code == postCode_ && postedTo_.insert(windowId).second) return;
    waitIdle();
    write(lineFor(windowId, e));
    postCode_ = e.code;
    postedTo_ = {windowId};
    acted_ = true;
    return;
  }
  const std::string written = lineFor(windowId, e);
  // A window asked to close twice closes once; a script's second close would fail.
  if (written.empty() || (e.code == rt::event::CloseWindow && !closing_.insert(windowId).second)) return;
  actOn(windowId);
  write(written);
  postCode_ = 0;
  acted_ = true;
}

void ScriptRecorder::windowOpened(const rt::WindowSnapshot& state) {
  std::lock_guard lock(mutex_);
  flushEdit();
  postCode_ = 0;
  if (rt::sameTextNoCase(state.label, contract::menuWindowLabel)) {
    // The host frame opens menus; the menu's own windows answer the user's input.
    waitIdle();
    write(line("open"));
  } else {
    write(line("wait window", {rt::toUtf8(state.label)}));
  }
  current_ = state.id;
  acted_ = false;
}

void ScriptRecorder::windowClosed(int windowId) {
  std::lock_guard lock(mutex_);
  flushEdit();
  if (windowId != current_) return;
  write(line("wait closed"));
  current_ = 0;
  acted_ = false;
}

void ScriptRecorder::asking(const rt::MessageRequest&) {
  std::lock_guard lock(mutex_);
  flushEdit();
  ++asking_;
}

void ScriptRecorder::answered(const rt::MessageRequest&, int button) {
  std::lock_guard lock(mutex_);
  if (asking_ > 0) --asking_;
  flushEdit();
  postCode_ = 0;
  write(line("answer", {scriptButtonName(button)}));
  acted_ = true;
}

Recording::Recording(const std::string& path) {
  try {
    file_ = std::make_shared<rt::StreamFile>(path);
    file_->write("# kove-host --record: replay with kove-host --script\n");
  } catch (const rt::FileWriteError& e) {
    throw RecordError(e.what());
  }
  tap_ = std::make_shared<WindowTap>(rt::backend());
  recorder_ = std::make_shared<ScriptRecorder>([file = file_](const std::string& line) { file->write(line); }, tap_);
  tap_->setObserver(recorder_);
  rt::setBackend(tap_);
  rt::setInputObserver(recorder_);
}

Recording::~Recording() {
  rt::setInputObserver(nullptr);
  tap_->setObserver(nullptr);
  recorder_->finish();
  rt::setBackend(tap_->inner());
}

}  // namespace host
