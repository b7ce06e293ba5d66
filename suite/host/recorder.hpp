#pragma once
// kove-host --record FILE: what the user does in window mode, written as it
// happens as a script (README, "Scripts") that --script replays on the headless
// backend. Input comes from the runtime's input observer, windows and box answers
// from a WindowTap in front of the view's backend.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "input_error.hpp"
#include "rt/file_write.hpp"
#include "rt/input_observer.hpp"
#include "window_tap.hpp"

namespace host {

class RecordError : public InputError {
 public:
  using InputError::InputError;
};

class ScriptRecorder : public rt::InputObserver, public WindowTap::Observer {
 public:
  // write takes each line with its line end, and throws rt::FileWriteError when
  // it cannot be written.
  using LineWriter = std::function<void(const std::string&)>;
  ScriptRecorder(LineWriter write, std::shared_ptr<const WindowTap> tap);

  void posted(int windowId, const rt::Event& e) override;
  void edited(int windowId, int field, const std::string& value) override;
  void windowOpened(const rt::WindowSnapshot& state) override;
  void windowClosed(int windowId) override;
  void asking(const rt::MessageRequest& request) override;
  void answered(const rt::MessageRequest& request, int button) override;
  // Writes what is still pending: text typed into an entry and left there.
  void finish();
  // A line could not be written (said on stderr then); nothing was written after it.
  bool failed() const;

 private:
  // The script line of a user's input, empty for input a script does not replay.
  std::string lineFor(int windowId, const rt::Event& e) const;
  // How a script names a row: its text (and #N), or its position.
  std::vector<std::string> rowWords(const rt::WindowSnapshot& shown, int field, LONG pos) const;
  // "edit ENTRY TEXT"; a comment for a text a script cannot hold.
  std::string editLine(int windowId, int field, const std::string& value) const;
  // Makes the window current, after the last action has been waited for.
  void actOn(int windowId);
  // Writes the pending edit, before any later line.
  void flushEdit();
  // "wait idle" when an action was written since the last wait and no box waits.
  void waitIdle();
  void write(const std::string& line);

  LineWriter out_;
  std::shared_ptr<const WindowTap> tap_;
  mutable std::mutex mutex_;
  bool failed_ = false;
  int current_ = 0;
  bool acted_ = false;  // an action was written since the last wait
  int asking_ = 0;      // boxes shown and not answered yet
  // The last line was "post" of this code, to these windows: the host posts to
  // every menu, and a script's post does too.
  int postCode_ = 0;
  std::set<int> postedTo_;
  std::set<int> closing_;  // windows a close was written for
  struct Edit {
    int window = 0, field = 0;
    std::string value;
  };
  // Text typed into an entry and not accepted yet: written as "edit" unless Enter
  // accepts the same text ("type").
  std::optional<Edit> edit_;
};

// Records while it lives: installs a tap in front of the backend in force and the
// recorder as the input observer; both are removed when it ends.
class Recording {
 public:
  // Throws RecordError when the file cannot be written.
  explicit Recording(const std::string& path);
  ~Recording();
  // Whether the recording stopped short, for a failed write.
  bool failed() const { return recorder_->failed(); }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

 private:
  std::shared_ptr<rt::StreamFile> file_;
  std::shared_ptr<WindowTap> tap_;
  std::shared_ptr<ScriptRecorder> recorder_;
};

}  // namespace host
