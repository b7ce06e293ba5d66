#pragma once
// The security definition's window manager: shows one group's answers for the
// procedure's controls, lets them be changed, and saves them all at once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control_choice.hpp"
#include "rights_table.hpp"
#include "rt/list_source.hpp"
#include "wek40/rights_store.hpp"
#include "wek045_window.hpp"
#include "wl/window_manager.hpp"

namespace wek40 {

// Fixed rows of texts, for the group list and the choice lists.
class TextRows : public rt::ListSource {
 public:
  explicit TextRows(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  std::size_t rowCount() const override { return texts_.size(); }
  rt::SourceRow row(std::size_t pos) const override { return {.text = texts_.at(pos - 1)}; }
  void setRowLevel(std::size_t, LONG) override {}

 private:
  std::vector<std::string> texts_;
};

class SecurityForm : public wl::WindowManager {
 public:
  // groups: the groups of the rights store, in the order the list shows them;
  // first: the group shown at first (when the store knows it).
  SecurityForm(std::string procedure, std::vector<std::string> controls,
               std::vector<std::string> groups, std::string_view first);

  // Creates the window, opens it on the calling thread and runs it until it closes.
  void run(std::string_view title);

  BYTE TakeAccepted() override;
  BYTE TakeNewSelection() override;
  BYTE TakeCloseEvent() override;

 private:
  // Reads the answers of a group (1-based) from the store and shows them; when
  // they cannot be read, says why and leaves everything as it was.
  bool showGroup(std::size_t group);
  void takeChoice(std::size_t row);
  void takeGroupChoice();
  bool unsaved() const;
  // Saves every answer of the group; on failure says why and keeps the changes.
  bool save();
  // With unsaved changes, asks whether to save them first; true when the caller
  // may go on (saved, or the changes are to be dropped).
  bool settleUnsaved(std::string_view before);
  // Records in the journal the changes not saved, and forgets them.
  void dropUnsaved();
  void showState(const std::string& status);
  // The group changed since it was read: says who changed it and when, and
  // offers to read it again (dropping the changes made here).
  void offerToReadAgain(const LastChange& change);
  void showLastChange();
  std::string groupName() const { return groups_.at(group_ - 1); }

  std::string procedure_;
  std::vector<std::string> controls_;
  std::vector<std::string> groups_;
  SecurityFields fields_;
  TextRows groupRows_;
  TextRows choiceRows_;
  std::size_t group_ = 0;  // 1-based; 0 while no group is shown
  std::size_t firstGroup_ = 0;
  std::vector<std::string> saved_;  // the store's answers of the group shown
  std::optional<LastChange> readAt_;  // the group's last change when they were read
  std::vector<ControlChoice> chosen_;
  std::string caption_;
};

}  // namespace wek40
