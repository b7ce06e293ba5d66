#pragma once
// What a menu decides when it opens for the signed-on user and group, told by the
// code the menu decides it with.
#include <optional>

#include "rt/types.hpp"
#include "suite/menu_options.hpp"

namespace kove {

// The menu's own key: the sum of its four rights bytes when the user holds it,
// nothing when the menu refuses the user.
std::optional<BYTE> MenuKeyRights();
// A user whose menu key carries none of the four rights only views.
constexpr bool ViewsOnly(BYTE rights) { return rights == 0; }

// Asks what a menu opening now under this request asks, in the same order, and
// tells the sink each decision: the menu's key, every option, the five controls.
// Unlike a menu it goes on past a refused key, so every option is told.
void ExplainMenu(BYTE request, const contract::MenuExplanationSink& sink);

}  // namespace kove
