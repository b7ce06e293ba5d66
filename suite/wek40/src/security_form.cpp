#include "security_form.hpp"

#include <algorithm>
#include <memory>

#include "rt/backend.hpp"
#include "rt/events.hpp"
#include "rt/journal.hpp"
#include "rt/text.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "denta/session.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"
#include "wl/levels.hpp"

namespace wek40 {
namespace {

std::vector<std::string> choiceTexts() {
  std::vector<std::string> texts;
  for (ControlChoice choice : controlChoices) texts.emplace_back(choiceText(choice));
  return texts;
}

// "2026-12-29 17:20:05" as the window shows it: "2026-12-29 17:20".
std::string minutes(const std::string& when) { return when.substr(0, 16); }

// The groups the rights know of, and the signed-on group first when no right names
// it yet, so its rights can be defined.
std::vector<std::string> offered(std::vector<std::string> groups, std::string_view signedOn) {
  const std::string_view group = rt::clip(signedOn);
  const bool known = std::any_of(groups.begin(), groups.end(),
                                 [&](const std::string& g) { return rt::sameTextNoCase(g, group); });
  if (!group.empty() && !known) groups.insert(groups.begin(), rt::upper(group));
  return groups;
}

}  // namespace

SecurityForm::SecurityForm(std::string procedure, std::vector<std::string> controls,
                           std::vector<std::string> groups, std::string_view first)
    : procedure_(std::move(procedure)),
      controls_(std::move(controls)),
      groups_(offered(std::move(groups), first)),
      fields_{controls_.size()},
      groupRows_(groups_),
      choiceRows_(choiceTexts()) {
  const auto found = std::find_if(groups_.begin(), groups_.end(),
                                  [&](const std::string& g) { return rt::sameTextNoCase(g, first); });
  firstGroup_ = groups_.empty() ? 0 : (found == groups_.end() ? 1 : found - groups_.begin() + 1);
}

void SecurityForm::run(std::string_view title) {
  std::vector<rt::Binding> bindings{rt::listBinding(SecurityFields::group, groupRows_)};
  for (std::size_t row = 1; row <= controls_.size(); ++row)
    bindings.push_back(rt::listBinding(SecurityFields::right(row), choiceRows_));
  const auto window =
      rt::Window::create(registerSecurityWindow(controls_), securityWindowLabel, std::move(bindings));
  caption_ = std::string(title);
  window->setTitle(title);
  Open(*window, nullptr);
  if (firstGroup_ == 0 || !showGroup(firstGroup_)) {
    window->disable(SecurityFields::group);
    for (std::size_t row = 1; row <= controls_.size(); ++row) window->disable(SecurityFields::right(row));
    showState(groups_.empty() ? "No hay grupos con derechos definidos." : "");
  }
  Run();
}

BYTE SecurityForm::TakeAccepted() {
  const BYTE level = WindowManager::TakeAccepted();
  const int field = rt::ACCEPTED();
  if (field == SecurityFields::group) {
    takeGroupChoice();
  } else if (const std::size_t row = fields_.rowOf(field)) {
    takeChoice(row);
  } else if (field == fields_.save() && !window()->disabled(field)) {
    save();
  } else if (field == fields_.close()) {
    window()->post(rt::event::CloseWindow);
  }
  return level;
}

BYTE SecurityForm::TakeNewSelection() {
  const BYTE level = WindowManager::TakeNewSelection();
  const int field = rt::FIELD();
  // A group is taken only when chosen (accepted): moving through the list must
  // not ask about unsaved changes at every row.
  if (field == SecurityFields::group && group_ != 0) {
    window()->select(field, static_cast<LONG>(group_));
  } else if (const std::size_t row = fields_.rowOf(field)) {
    takeChoice(row);
  }
  return level;
}

BYTE SecurityForm::TakeCloseEvent() {
  // While the process ends nobody is left to answer: the changes are dropped, and said.
  if (rt::shuttingDown()) {
    dropUnsaved();
  } else if (!settleUnsaved("antes de cerrar")) {
    return wl::level::Notify;
  }
  return WindowManager::TakeCloseEvent();
}

bool SecurityForm::showGroup(std::size_t group) {
  const std::string& name = groups_.at(group - 1);
  std::vector<std::string> answers;
  std::optional<LastChange> readAt;
  try {
    // The change first: one made while the answers are read then shows as a conflict.
    readAt = lastControlChange(procedure_, name);
    for (const std::string& control : controls_) answers.push_back(controlAnswer(procedure_, control, name));
  } catch (const RightsStoreError& e) {
    rt::ERRORMESSAGE("No se pueden leer los derechos del grupo " + name + ".", e.what(), caption_);
    return false;
  }
  group_ = group;
  readAt_ = std::move(readAt);
  showLastChange();
  saved_ = std::move(answers);
  chosen_.clear();
  for (std::size_t row = 1; row <= controls_.size(); ++row) {
    chosen_.push_back(choiceOf(saved_[row - 1]));
    window()->select(SecurityFields::right(row), choiceRow(chosen_.back()));
  }
  // Selecting gives the focus: it ends on the group list, where the user was.
  window()->select(SecurityFields::group, static_cast<LONG>(group_));
  showState({});
  return true;
}

void SecurityForm::takeChoice(std::size_t row) {
  const LONG pos = window()->choice(SecurityFields::right(row));
  if (group_ == 0 || pos < 1 || static_cast<std::size_t>(pos) > controlChoices.size()) return;
  chosen_.at(row - 1) = controlChoices[static_cast<std::size_t>(pos - 1)];
  showState(unsaved() ? "Hay cambios sin guardar." : "");
}

void SecurityForm::takeGroupChoice() {
  const LONG pos = window()->choice(SecurityFields::group);
  if (group_ == 0 || pos < 1 || static_cast<std::size_t>(pos) == group_) return;
  if (!settleUnsaved("antes de cambiar de grupo") || !showGroup(static_cast<std::size_t>(pos)))
    window()->select(SecurityFields::group, static_cast<LONG>(group_));
}

bool SecurityForm::unsaved() const {
  for (std::size_t i = 0; i < chosen_.size(); ++i) {
    if (chosen_[i] != choiceOf(saved_[i])) return true;
  }
  return false;
}

bool SecurityForm::save() {
  std::vector<ControlRight> rights;
  std::vector<std::string> journaled{procedure_, groupName()};
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    // An answer whose effect is unchanged is written back as the store has it.
    const std::string answer =
        chosen_[i] == choiceOf(saved_[i]) ? saved_[i] : std::string(answerOf(chosen_[i]));
    rights.push_back({controls_[i], answer});
    journaled.push_back(controls_[i] + "=" + answer);
  }
  try {
    readAt_ = saveControlRights(procedure_, groupName(), rights,
                                callerNow(WEK::USUARIO.get(), "WEK045"), readAt_);
  } catch (const RightsChangedError& e) {
    offerToReadAgain(e.change());
    return false;
  } catch (const RightsStoreError& e) {
    rt::ERRORMESSAGE("No se pudieron guardar los derechos del grupo " + groupName() +
                         ".|Ning\xFAn derecho ha cambiado.",
                     e.what(), caption_);
    return false;
  }
  rt::journal().record("WEK045.SAVE", std::move(journaled));
  for (std::size_t i = 0; i < rights.size(); ++i) saved_[i] = rights[i].answer;
  showLastChange();
  showState("Derechos del grupo " + groupName() + " guardados.");
  return true;
}

void SecurityForm::offerToReadAgain(const LastChange& change) {
  const int answer = rt::MESSAGE(
      change.who + " guard\xF3 los derechos del grupo " + groupName() + " el " +
          minutes(change.when) + " UTC, despu\xE9s de que esta ventana los leyera.|No se ha guardado nada.|\xBF" +
          "Desea leer de nuevo los derechos del grupo?",
      caption_, rt::icon::Exclamation, rt::button::Yes | rt::button::No, rt::button::Yes);
  if (answer == rt::button::Yes && showGroup(group_))
    showState("Derechos del grupo " + groupName() + " le\xED" "dos de nuevo.");
}

void SecurityForm::showLastChange() {
  window()->setText(fields_.lastChange(),
                    readAt_ ? "\xDAltimo cambio: " + readAt_->who + ", " + minutes(readAt_->when) + " UTC"
                            : std::string("Sin cambios registrados."));
}

void SecurityForm::dropUnsaved() {
  if (!unsaved()) return;
  std::vector<std::string> dropped{procedure_, groupName()};
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (chosen_[i] != choiceOf(saved_[i])) dropped.push_back(controls_[i] + "=" + std::string(answerOf(chosen_[i])));
  }
  rt::journal().record(std::string(droppedCall), std::move(dropped));
  for (std::size_t i = 0; i < chosen_.size(); ++i) chosen_[i] = choiceOf(saved_[i]);
}

bool SecurityForm::settleUnsaved(std::string_view before) {
  if (!unsaved()) return true;
  const int answer = rt::MESSAGE("Hay cambios sin guardar en los derechos del grupo " + groupName() +
                                     ".|\xBF" "Desea guardarlos " + std::string(before) + "?",
                                 caption_, rt::icon::Question,
                                 rt::button::Yes | rt::button::No | rt::button::Cancel,
                                 rt::button::Yes);
  if (answer == rt::button::Yes) return save();
  return answer == rt::button::No;
}

void SecurityForm::showState(const std::string& status) {
  window()->setText(fields_.status(), status);
  window()->markUnsaved(unsaved());
  if (unsaved()) {
    window()->enable(fields_.save());
  } else {
    window()->disable(fields_.save());
  }
  window()->display();
}

}  // namespace wek40
