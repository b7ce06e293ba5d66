#pragma once
// The choices the security definition offers for one control, and how the
// answers of LEERSCC map onto them by their effect on the menu.
#include <array>
#include <string>
#include <string_view>

#include "rt/types.hpp"

namespace wek40 {

enum class ControlChoice { Unrestricted, Hidden, Disabled, DisabledOnChange };

// In the order the choice lists show them.
inline constexpr std::array controlChoices{ControlChoice::Unrestricted, ControlChoice::Hidden,
                                           ControlChoice::Disabled,
                                           ControlChoice::DisabledOnChange};

// The choice whose effect the answer has: "1D" disabled, "1" with anything else
// hidden, "2" with a non-blank second character disabled under the change
// request, anything else unrestricted ("2 " included).
ControlChoice choiceOf(std::string_view answer);
// The answer a choice is saved as.
std::string_view answerOf(ControlChoice choice);
// The Spanish text of a choice (Windows-1252).
std::string_view choiceText(ControlChoice choice);
// Row of a choice in the lists, 1-based.
LONG choiceRow(ControlChoice choice);

}  // namespace wek40
