// The find field's search over the node texts, and its not-found question.
#include <string>
#include <string_view>

#include "kove/fields.hpp"
#include "kove/tree_navigation.hpp"
#include "rt/backend.hpp"
#include "rt/events.hpp"

namespace kove {

namespace {

// Both texts are compared without trailing blanks and in upper case; leading
// blanks count.
std::string prepared(std::string_view text) { return rt::upper(rt::clip(text)); }

// Without "Exactamente" the find text may occur anywhere in the node's text; a
// blank find text then matches every node (the empty text occurs in every text),
// so accepting an empty find field steps to the next row instead of asking the
// not-found question over and over.
bool matches(std::string_view nodeText, const std::string& find, BYTE exact) {
  const std::string node = prepared(nodeText);
  return exact != 0 ? node == find : node.find(find) != std::string::npos;
}

// Brings row pos to the top of ?List1: with the list one unit high the selected
// row is its first visible row, and stretching it again keeps it there.
void showAtTop(rt::Window& window, LONG pos) {
  window.setPosition(field::List1, {-1, -1, -1, 1});
  window.select(field::List1, pos);
  const int top = window.getPosition(field::List1).y;
  window.setPosition(field::List1, {-1, -1, -1, window.getPosition(0).height - top - 1});
  rt::Event selection;
  selection.code = rt::event::NewSelection;
  selection.field = field::List1;
  selection.position = pos;
  window.post(std::move(selection));
}

std::string notFoundText(std::string_view find) {
  return "'" + std::string(rt::clip(find)) + "' not found.\r\n\r\nContinue search from beginning?";
}

}  // namespace

bool SearchMenuTree(MenuTree& tree, rt::Window& window, const rt::String<255>& find, BYTE exact,
                    bool fromTop) {
  const std::size_t first = fromTop ? 1 : static_cast<std::size_t>(window.choice(field::List1)) + 1;
  const std::size_t last = tree.records();
  const std::string wanted = prepared(find.view());
  for (std::size_t i = first; i <= last; ++i) {
    tree.get(i);
    if (matches(tree.rec.TEXTO.view(), wanted, exact)) {
      showAtTop(window, static_cast<LONG>(i));
      return false;
    }
  }
  const int answer = rt::MESSAGE(notFoundText(find.view()), "Search results", rt::icon::Exclamation,
                                 rt::button::Yes | rt::button::No, 0);
  if (answer != rt::button::Yes) return false;
  window.select(field::List1, 1);
  window.post(rt::event::Accepted, field::Find);
  return true;
}

}  // namespace kove
