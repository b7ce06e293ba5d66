#include "recorder.hpp"

#include "output.hpp"
#include "rt/text.hpp"
#include "script.hpp"

namespace host {
namespace {

constexpr std::string_view menuLabel = "P1$WINDOW";

std::string quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }

// A word a script reads back as the same text: quoted, unless it holds a quote.
bool quotable(const std::string& utf8) { return utf8.find('"') == std::string::npos; }

bool startsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

// A control by its name, or by its field number when it has none.
std::string controlName(const rt::ControlDef& c, int field) {
  return c.use.empty() ? std::to_string(field) : rt::toUtf8(c.use);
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

std::string ScriptRecorder::rowWords(const rt::WindowSnapshot& shown, int field, LONG pos) const {
  const auto& rows = shown.controls[static_cast<std::size_t>(field - 1)].rows;
  if (pos < 1 || static_cast<std::size_t>(pos) > rows.size()) return std::to_string(pos);
  const std::string text = rt::toUtf8(rows[static_cast<std::size_t>(pos - 1)].text);
  // A text that reads as a number or cannot be quoted goes by its position.
  if (!quotable(text) || startsWithDigit(text)) return std::to_string(pos);
  int nth = 0;
  for (LONG i = 1; i <= pos; ++i) {
    if (rt::sameText(rows[static_cast<std::size_t>(i - 1)].text, rows[static_cast<std::size_t>(pos - 1)].text)) ++nth;
  }
  return quoted(text) + (nth > 1 ? " #" + std::to_string(nth) : "");
}

std::string ScriptRecorder::lineFor(int windowId, const rt::Event& e) const {
  switch (e.code) {
    case rt::event::Sized:
      return e.size ? "resize " + std::to_string(e.size->width) + " " + std::to_string(e.size->height) : "";
    case rt::event::CloseWindow: return "close";
    case rt::event::PressedKey: return "key " + scriptKeyName(e.keycode);
    default: break;
  }
  const std::optional<rt::WindowDef> def = tap_->definition(windowId);
  const std::optional<rt::WindowSnapshot> shown = tap_->lastShown(windowId);
  if (!def || !shown || e.field < 1 || static_cast<std::size_t>(e.field) > def->controls.size() ||
      static_cast<std::size_t>(e.field) > shown->controls.size()) {
    return "";
  }
  const rt::ControlDef& c = def->controls[static_cast<std::size_t>(e.field - 1)];
  const std::string name = controlName(c, e.field);
  const bool list = c.kind == rt::ControlKind::List;
  switch (e.code) {
    case rt::event::NewSelection:
      if (!list) return "";
      return e.position == 0 ? "clear " + name : "select " + name + " " + rowWords(*shown, e.field, e.position);
    case rt::event::Expanded:
    case rt::event::Contracted:
      return std::string(e.code == rt::event::Expanded ? "expand " : "collapse ") + name + " " +
             rowWords(*shown, e.field, e.position);
    case rt::event::Accepted: break;
    default: return "";
  }
  switch (c.kind) {
    case rt::ControlKind::List: return "accept " + name + " " + rowWords(*shown, e.field, e.position);
    case rt::ControlKind::Button: return "press " + name;
    case rt::ControlKind::Check: return "tick " + name + (e.value == c.trueValue ? " on" : " off");
    case rt::ControlKind::Entry: return entryLine("type", windowId, e.field, e.value.value_or(std::string()));
    default: return "";
  }
}

std::string ScriptRecorder::entryLine(const char* action, int windowId, int field, const std::string& value) const {
  const std::optional<rt::WindowDef> def = tap_->definition(windowId);
  if (!def || field < 1 || static_cast<std::size_t>(field) > def->controls.size()) return "";
  const std::string name = controlName(def->controls[static_cast<std::size_t>(field - 1)], field);
  const std::string text = rt::toUtf8(value);
  if (!quotable(text)) return "# not recordable: a typed text with a quote";
  return std::string(action) + " " + name + " " + quoted(text);
}

void ScriptRecorder::flushEdit() {
  if (!edit_) return;
  const Edit pending = std::move(*edit_);
  edit_.reset();
  const std::string line = entryLine("edit", pending.window, pending.field, pending.value);
  if (line.empty()) return;
  actOn(pending.window);
  write(line);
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
  if (acted_) write("wait idle");
  acted_ = false;
  if (windowId == current_) return;
  const std::optional<rt::WindowSnapshot> shown = tap_->lastShown(windowId);
  if (!shown) return;
  const std::vector<int> open = tap_->openOf(shown->label);
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (open[i] == windowId) write("use " + rt::toUtf8(shown->label) + " #" + std::to_string(i + 1));
  }
  current_ = windowId;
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
    if (acted_) write("wait idle");
    write("post " + std::to_string(e.code));
    postCode_ = e.code;
    postedTo_ = {windowId};
    acted_ = true;
    return;
  }
  const std::string line = lineFor(windowId, e);
  // A window asked to close twice closes once; a script's second close would fail.
  if (line.empty() || (e.code == rt::event::CloseWindow && !closing_.insert(windowId).second)) return;
  actOn(windowId);
  write(line);
  postCode_ = 0;
  acted_ = true;
}

void ScriptRecorder::windowOpened(const rt::WindowSnapshot& state) {
  std::lock_guard lock(mutex_);
  flushEdit();
  postCode_ = 0;
  if (rt::sameTextNoCase(state.label, menuLabel)) {
    // The host frame opens menus; the menu's own windows answer the user's input.
    if (acted_) write("wait idle");
    write("open");
  } else {
    write("wait window " + rt::toUtf8(state.label));
  }
  current_ = state.id;
  acted_ = false;
}

void ScriptRecorder::windowClosed(int windowId) {
  std::lock_guard lock(mutex_);
  flushEdit();
  if (windowId != current_) return;
  write("wait closed");
  current_ = 0;
  acted_ = false;
}

void ScriptRecorder::answered(const rt::MessageRequest&, int button) {
  std::lock_guard lock(mutex_);
  flushEdit();
  postCode_ = 0;
  write("answer " + scriptButtonName(button));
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
