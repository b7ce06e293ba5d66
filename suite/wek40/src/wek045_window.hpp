#pragma once
// The window of the security definition: a group to pick, then one row per
// control with the control's name and a drop-down list of its choices, a status
// line, the group's last change and the Save and Close buttons.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wek40 {

inline constexpr std::string_view securityWindowLabel = "WEK045";
// The journal's call for changes dropped unsaved as the process ends: the
// procedure, the group, then control=answer for each change.
inline constexpr std::string_view droppedCall = "WEK045.DROP";

// Field numbers of the window for a number of control rows (rows 1-based).
struct SecurityFields {
  std::size_t rows = 0;
  static constexpr int group = 2;
  static int name(std::size_t row) { return 3 + 2 * static_cast<int>(row); }
  static int right(std::size_t row) { return name(row) + 1; }
  int status() const { return right(rows) + 1; }
  int save() const { return status() + 1; }
  int close() const { return save() + 1; }
  // The group's last change, shown above the buttons (last, so the fields before
  // it keep their numbers).
  int lastChange() const { return close() + 1; }
  // The row of a right field, 0 when the field is none.
  std::size_t rowOf(int field) const;
};

// Registers the window for these control names, once per list of names and the
// words the calling window shows for them, and returns the definition name to
// create it from. Call it on the thread of the window WEK045 is called from.
std::string registerSecurityWindow(const std::vector<std::string>& controls);

}  // namespace wek40
