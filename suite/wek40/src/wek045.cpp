// The security definition of a procedure's controls: a window of its own in which
// a security administrator sets, group by group, what LEERSCC answers for each
// control that the procedure offers to control-level rights.
#include <memory>
#include <string>
#include <vector>

#include "denta/session.hpp"
#include "rt/backend.hpp"
#include "rt/journal.hpp"
#include "security_form.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {

void WEK045(rt::Queue<WEKQUEUECTL>& controls, rt::Queue<WEKQUEUECMP>& fields) {
  std::vector<std::string> names;
  std::string joined;
  for (std::size_t pos = 1; pos <= controls.records(); ++pos) {
    names.emplace_back(controls.at(pos).NOMBRECONTROL.clipped());
    if (pos > 1) joined += ',';
    joined += names.back();
  }
  rt::journal().record("WEK045", {joined, std::to_string(fields.records())});
  const std::string procedure = WEK::PROCESO.get().str();
  const std::string title = "Seguridad: " + procedure;
  std::vector<std::string> groups;
  try {
    groups = controlGroups();
  } catch (const RightsStoreError& e) {
    rt::ERRORMESSAGE("No se pueden leer los derechos de los controles.", e.what(), title);
    return;
  }
  // On the heap: the caller may run on a 25000-byte stack.
  const auto form = std::make_unique<SecurityForm>(procedure, std::move(names), std::move(groups),
                                                   WEK::GRUPO.get().clipped());
  form->run(title);
}

}  // namespace wek40
