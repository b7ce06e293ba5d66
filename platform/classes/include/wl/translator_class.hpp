#pragma once
// Translates the texts of a window from the suite's language into the user's.
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "rt/export.hpp"

namespace rt {
class Window;
}

namespace wl {

class KOVE_API TranslatorClass {
 public:
  void Init();
  void Kill();
  void AddTranslation(std::string_view from, std::string_view to);
  // The translation of text, or text itself when there is none.
  std::string TranslateString(std::string_view text) const;
  // Translates the title and every control text of an open window.
  void TranslateWindow(rt::Window& window) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> table_;
};

}  // namespace wl
