#pragma once
// Field numbers of the menu window's controls, in declaration order.
namespace kove::field {
inline constexpr int Button1 = 1;   // "Definidos por Usuario"
inline constexpr int List1 = 2;     // the tree list
inline constexpr int Sheet1 = 3;
inline constexpr int Tab1 = 4;
inline constexpr int Exact = 5;     // ?loc:exact
inline constexpr int Find = 6;      // ?loc:find
inline constexpr int List2 = 7;     // the one-row list of all node texts
inline constexpr int Button7 = 8;   // "&Expandir Todo"
inline constexpr int Button4 = 9;   // up
inline constexpr int Button8 = 10;  // "Contraer Todo"
}  // namespace kove::field
