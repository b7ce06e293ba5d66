/*
 * Translates whole phrases through a table whose keys are stored and looked up clipped; a phrase
 * without an entry comes back unchanged, blanks included. A window is translated by passing its
 * title and the text of each field through the same lookup.
 */
#include "wl/translator_class.hpp"

#include "rt/text.hpp"
#include "rt/window.hpp"

namespace wl {

void TranslatorClass::Init() {
  std::lock_guard lock(mutex_);
  table_.clear();
}

void TranslatorClass::Kill() {
  std::lock_guard lock(mutex_);
  table_.clear();
}

void TranslatorClass::AddTranslation(std::string_view from, std::string_view to) {
  std::lock_guard lock(mutex_);
  table_.insert_or_assign(std::string(rt::clip(from)), std::string(to));
}

std::string TranslatorClass::TranslateString(std::string_view text) const {
  std::lock_guard lock(mutex_);
  // Texts of the suite are blank-filled: the blanks are not part of the phrase.
  const auto it = table_.find(rt::clip(text));
  return it != table_.end() ? it->second : std::string(text);
}

// TranslateString locks for each text, so the lock is not held during calls into the window.
void TranslatorClass::TranslateWindow(rt::Window& window) const {
  const std::string title = window.title();
  if (std::string t = TranslateString(title); t != title) window.setTitle(t);
  for (int field = 1; field <= window.fieldCount(); ++field) {
    const std::string text = window.text(field);
    if (std::string t = TranslateString(text); t != text) window.setText(field, t);
  }
}

}  // namespace wl
