// The find field's search over the node texts, and its not-found question.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "kove/fields.hpp"
#include "kove/tree_navigation.hpp"
#include "rt/backend.hpp"
#include "rt/events.hpp"
#include "rt/text.hpp"

namespace kove {

namespace {

// Both texts are compared without trailing blanks and in upper case; leading
// blanks count. The find text is upper-cased once; each node's text is read where
// the tree holds it, a byte at a time through a table, so no node is copied.
std::string prepared(std::string_view text) { return rt::upper(rt::clip(text)); }

// Without "Exactamente" the find text may occur anywhere in the node's text; a
// blank find text then matches every node (the empty text occurs in every text),
// so accepting an empty find field steps to the next row instead of asking the
// not-found question over and over.
bool matches(std::string_view nodeText, std::string_view find, BYTE exact) {
  const std::array<char, 256>& upper = rt::upperTable();
  const auto same = [&upper](char a, char b) { return upper[static_cast<unsigned char>(a)] == b; };
  const std::string_view node = rt::clip(nodeText);
  if (exact != 0) return std::equal(node.begin(), node.end(), find.begin(), find.end(), same);
  return std::search(node.begin(), node.end(), find.begin(), find.end(), same) != node.end();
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
  const std::span<const QPRC> nodes = tree.all();
  for (std::size_t i = first; i <= last; ++i) {
    if (matches(nodes[i - 1].TEXTO.view(), wanted, exact)) {
      tree.get(i);
      showAtTop(window, static_cast<LONG>(i));
      return false;
    }
  }
  // The node buffer and the queue's position as a get of every node leaves them.
  if (first <= last) tree.get(last);
  const int answer = rt::MESSAGE(notFoundText(find.view()), "Search results", rt::icon::Exclamation,
                                 rt::button::Yes | rt::button::No, 0);
  if (answer != rt::button::Yes) return false;
  window.select(field::List1, 1);
  window.post(rt::event::Accepted, field::Find);
  return true;
}

}  // namespace kove
