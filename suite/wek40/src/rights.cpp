// The rights questions of the suite, answered from the loaded rights file.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "denta/session.hpp"
#include "rights_table.hpp"
#include "rt/journal.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

// Process-wide: the rights in force. Questions take a reference to the whole
// table, so a load running at the same time never shows them half a file.
std::mutex loadedMutex;
std::shared_ptr<const RightsTable> loaded;

void setRights(std::shared_ptr<const RightsTable> rights) {
  std::lock_guard lock(loadedMutex);
  loaded = std::move(rights);
}

std::optional<KeyRights> grantOf(const RightsTable* rights, std::string_view user,
                                 std::string_view key) {
  if (!rights) return std::nullopt;
  const auto keys = rights->users.find(folded(user));
  if (keys == rights->users.end()) return std::nullopt;
  const auto found = keys->second.find(folded(key));
  if (found == keys->second.end()) return std::nullopt;
  return found->second;
}

// Answers when nothing is loaded: per-option checks on, every control hidden.
constexpr std::string_view checkedOptions = "1";
constexpr std::string_view hiddenControl = "1 ";
// A control the loaded file does not restrict.
constexpr std::string_view unrestrictedControl = "0 ";

std::string str(std::string_view s) { return std::string(s); }

// "file:line: what", or "file: what" when no line is concerned.
std::string located(const std::string& file, int line, const std::string& what) {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
}

}  // namespace

std::shared_ptr<const RightsTable> rightsInForce() {
  std::lock_guard lock(loadedMutex);
  return loaded;
}

bool replaceRights(const std::shared_ptr<const RightsTable>& seen,
                   std::shared_ptr<const RightsTable> next) {
  std::lock_guard lock(loadedMutex);
  if (loaded != seen) return false;
  loaded = std::move(next);
  return true;
}

RightsFileError::RightsFileError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(located(file, line, what)), file_(file), line_(line) {}

void loadRightsFile(const std::string& path) {
  try {
    setRights(std::make_shared<const RightsTable>(readRightsFile(path)));
  } catch (...) {
    // Rights of an earlier file stay in force only if this one could replace them.
    unloadRights();
    throw;
  }
}

void unloadRights() { setRights(nullptr); }

BYTE O_VERIFI(std::string_view user, std::string_view application, std::string_view key) {
  const auto rights = rightsInForce();
  const std::optional<KeyRights> grant = grantOf(rights.get(), user, key);
  const KeyRights bytes = grant.value_or(KeyRights{});
  WEK::A_ADI = bytes.add;
  WEK::A_MOD = bytes.change;
  WEK::A_BOR = bytes.remove;
  WEK::A_VERONLY = bytes.viewOnly;
  const BYTE answer = grant ? 1 : 0;
  rt::journal().record("O_VERIFI", {str(user), str(application), str(key), answer ? "1" : "0"});
  return answer;
}

std::string LEERSPR(std::string_view application, std::string_view procedure) {
  const auto rights = rightsInForce();
  std::string answer(checkedOptions);
  if (rights) {
    const auto found = rights->optionSwitches.find(folded(procedure));
    if (found != rights->optionSwitches.end()) answer = found->second;
  }
  rt::journal().record("LEERSPR", {str(application), str(procedure), answer});
  return answer;
}

// The option byte narrows nothing in this library: rights are per group and control.
std::string LEERSCC(std::string_view application, std::string_view procedure,
                    std::string_view control, std::string_view group, std::optional<BYTE>) {
  const auto rights = rightsInForce();
  std::string answer(rights ? unrestrictedControl : hiddenControl);
  if (rights) {
    const auto found = rights->controls.find({folded(procedure), folded(control), folded(group)});
    if (found != rights->controls.end()) answer = found->second;
  }
  rt::journal().record("LEERSCC",
                       {str(application), str(procedure), str(control), str(group), answer});
  return answer;
}

void O_TRAERTF(std::string_view name, std::string_view application, std::string_view module,
               std::string_view procedure) {
  // The suite would bring up the procedure's technical document here; without the
  // document store there is nothing to show, so the request is only recorded.
  rt::journal().record("O_TRAERTF", {str(name), str(application), str(module), str(procedure)});
}

}  // namespace wek40
