#include "rt/definition.hpp"

#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "definition_registry.hpp"
#include "never_destroyed.hpp"
#include "rt/text.hpp"

namespace rt {
namespace {

// Names of definitions and windows are not case-sensitive in the suite.
using Key = std::pair<std::string, std::string>;
Key keyOf(std::string_view definition, std::string_view label) {
  return {upper(clip(definition)), upper(clip(label))};
}

struct Registry {
  std::mutex mutex;
  std::map<Key, std::shared_ptr<const WindowDef>> current;
  // A replaced definition stays alive: findDefinition handed out plain pointers
  // to it, and windows created from it may still be open.
  std::vector<std::shared_ptr<const WindowDef>> retired;
};

Registry& registry() {
  static detail::NeverDestroyed<Registry> instance;
  return instance.get();
}

}  // namespace

ControlDef makeControl(ControlKind kind, std::string_view use, std::string_view text, Rect at, int parent) {
  ControlDef c;
  c.kind = kind;
  c.use = use;
  c.text = text;
  c.at = at;
  c.parent = parent;
  return c;
}

void registerDefinition(std::string_view definition, WindowDef window) {
  Key key = keyOf(definition, window.label);
  auto def = std::make_shared<const WindowDef>(std::move(window));
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto& slot = r.current[std::move(key)];
  if (slot) r.retired.push_back(std::move(slot));
  slot = std::move(def);
}

std::shared_ptr<const WindowDef> sharedDefinition(std::string_view definition,
                                                  std::string_view label) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.current.find(keyOf(definition, label));
  return it == r.current.end() ? nullptr : it->second;
}

const WindowDef* findDefinition(std::string_view definition, std::string_view label) {
  return sharedDefinition(definition, label).get();
}

const ImageResource* findImage(const WindowDef& window, std::string_view name) {
  for (const ImageResource& image : window.images) {
    if (sameTextNoCase(image.name, name)) return &image;
  }
  return nullptr;
}

int fieldOf(const WindowDef& window, std::string_view use) {
  for (std::size_t i = 0; i < window.controls.size(); ++i) {
    if (sameTextNoCase(window.controls[i].use, use)) return static_cast<int>(i + 1);
  }
  return 0;
}

namespace {

// Reads a signed number at the front of s and drops it; 0 when there is none.
int takeNumber(std::string_view& s) {
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{}) return 0;
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return value;
}

// Takes the text up to the closing delimiter (which is dropped); a doubled
// delimiter inside stands for itself, as in the suite's string literals.
std::string takeDelimited(std::string_view& s, char close) {
  std::string out;
  while (!s.empty()) {
    char c = s.front();
    s.remove_prefix(1);
    if (c != close) {
      out += c;
    } else if (!s.empty() && s.front() == close && close == '\'') {
      out += c;
      s.remove_prefix(1);
    } else {
      break;
    }
  }
  return out;
}

// Drops a parenthesised group such as the options of T(...).
void skipGroup(std::string_view& s) {
  if (s.empty() || s.front() != '(') return;
  s.remove_prefix(1);
  takeDelimited(s, ')');
}

}  // namespace

ListFormat parseListFormat(std::string_view format) {
  ListFormat f;
  std::string_view s = format;
  f.width = takeNumber(s);
  if (!s.empty() &&
      (s.front() == 'L' || s.front() == 'R' || s.front() == 'C' || s.front() == 'D')) {
    f.align = s.front();
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '(') {
      s.remove_prefix(1);
      f.indent = takeNumber(s);
      takeDelimited(s, ')');
    }
  }
  // Modifiers of the first column, up to the next column's width.
  while (!s.empty()) {
    char c = s.front();
    if (c >= '0' && c <= '9') break;
    s.remove_prefix(1);
    switch (c) {
      case '*': f.colours = true; break;
      case 'I': f.icon = true; break;
      case 'T':
        f.tree = true;
        skipGroup(s);
        break;
      case '|': f.rightBorder = true; break;
      case 'M': f.resizable = true; break;
      case 'Q':
        if (!s.empty() && s.front() == '\'') {
          s.remove_prefix(1);
          f.tip = takeDelimited(s, '\'');
        }
        break;
      case '@': f.picture = takeDelimited(s, '@'); break;
      case '~': takeDelimited(s, '~'); break;  // column heading
      case '#': takeDelimited(s, '#'); break;  // field number
      default: break;                          // modifiers the runtime does not use
    }
  }
  return f;
}

}  // namespace rt
