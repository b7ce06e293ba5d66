#pragma once
// Runtime property numbers and notification codes the menu uses; what the
// properties do is the view's business.
#include "rt/types.hpp"

namespace kove::codes {

constexpr int propButtonStyle = 0x7A48;
constexpr int propButtonSize = 0x7A47;
constexpr int propChoiceMark = 0x7C86;
constexpr int propListLines = 0x7CFD;
constexpr int propRaised = 0x7C97;

// Notifications go to the host's first thread.
constexpr LONG hostThread = 1;
constexpr ULONG notifyOpened = 1;
constexpr ULONG notifyHidden = 2;

}  // namespace kove::codes
