#pragma once
// The access-rights library: answers from the rights file that the host names.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rt/export.hpp"
#include "rt/queue.hpp"
#include "rt/text.hpp"
#include "rt/types.hpp"

// Record of the control-name queue handed to WEK045.
struct WEKQUEUECTL {
  rt::String<41> NOMBRECONTROL;
};
// Record of the field queue handed to WEK045.
struct WEKQUEUECMP {
  rt::String<41> NOMBRECAMPO;
  rt::String<41> ARCHIVO;
};

namespace wek40 {

// Rights that cannot be used: a file or a store, as below.
class KOVE_API RightsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A rights file that cannot be read or is malformed: what() names the file, the
// line and what is wrong.
class KOVE_API RightsFileError : public RightsError {
 public:
  RightsFileError(const std::string& file, int line, const std::string& what);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// A rights store that cannot be opened, read or written: what() says why, in
// words the security administrator can act on.
class KOVE_API RightsStoreError : public RightsError {
 public:
  using RightsError::RightsError;
};

// One control's answer of LEERSCC for a group, as the security definition edits it.
struct ControlRight {
  std::string control;  // "?Button1"
  std::string answer;   // SCCNOEJEC then SCCVER: "0 ", "1 ", "1D", "2X"...
};

// The groups the rights in force know of, sorted, for the security definition.
KOVE_API std::vector<std::string> controlGroups();
// What LEERSCC answers for a control of a procedure and a group, not journaled.
KOVE_API std::string controlAnswer(std::string_view procedure, std::string_view control,
                                   std::string_view group);
// Replaces the answers of these controls of a procedure for a group: all of them
// or, on failure, none (RightsStoreError). Audited as the system account running
// this program; the security definition saves with its reader's check instead
// (wek40/rights_store.hpp).
KOVE_API void saveControlRights(std::string_view procedure, std::string_view group,
                                const std::vector<ControlRight>& rights);

// Loads the rights file (replacing any loaded before); throws RightsFileError.
// Until a file is loaded every right is refused.
KOVE_API void loadRightsFile(const std::string& path);
// Forgets the loaded rights: every right is refused.
KOVE_API void unloadRights();

// One user's key rights and one procedure's answers, read from the rights in force
// when it is made, in one request to a server. While it lives, the questions this
// thread asks of them (O_VERIFI of that user, LEERSPR and LEERSCC of that
// procedure) are answered from it, journaled as ever: a window asking many sees
// one state of the store. Rights put in force or saved in this process meanwhile
// are read again at the next question; a store that cannot be read at once is
// asked question by question, as without it.
class KOVE_API RightsSnapshotScope {
 public:
  RightsSnapshotScope(std::string_view user, std::string_view procedure);
  ~RightsSnapshotScope();
  RightsSnapshotScope(const RightsSnapshotScope&) = delete;
  RightsSnapshotScope& operator=(const RightsSnapshotScope&) = delete;

  struct Taken;  // what it holds, known to the library alone

 private:
  std::unique_ptr<Taken> taken_;
};

// Whether user may use key of application (nonzero: yes). Afterwards WEK:A_ADI,
// WEK:A_MOD, WEK:A_BOR and WEK:A_VERONLY hold that user's rights for the key.
KOVE_API BYTE O_VERIFI(std::string_view user, std::string_view application, std::string_view key);
// The per-option switch of a procedure: first character "1" when rights per
// option and per control apply.
KOVE_API std::string LEERSPR(std::string_view application, std::string_view procedure);
// The rights of a group on one control of a procedure: first character SCCNOEJEC,
// second SCCVER.
KOVE_API std::string LEERSCC(std::string_view application, std::string_view procedure,
                             std::string_view control, std::string_view group,
                             std::optional<BYTE> option = std::nullopt);
// Brings up the technical file of a procedure.
KOVE_API void O_TRAERTF(std::string_view name, std::string_view application,
                        std::string_view module, std::string_view procedure);
// The security definition of a procedure's controls: opens its window on the
// calling thread and returns when the user closes it.
KOVE_API void WEK045(rt::Queue<WEKQUEUECTL>& controls, rt::Queue<WEKQUEUECMP>& fields);

}  // namespace wek40
