#pragma once
// Runtime property numbers and notification codes the menu uses; what the
// properties do is the view's business.
#include "rt/events.hpp"
#include "rt/types.hpp"
#include "suite/contract.hpp"

namespace kove::codes {

constexpr int propButtonStyle = 0x7A48;
constexpr int propButtonSize = 0x7A47;
constexpr int propChoiceMark = 0x7C86;
constexpr int propListLines = 0x7CFD;
constexpr int propRaised = 0x7C97;

// Notifications go to the host's first thread.
constexpr LONG hostThread = contract::hostThread;
constexpr ULONG notifyOpened = contract::notifyOpened;
constexpr ULONG notifyHidden = contract::notifyHidden;

// Events the host posts to the menu.
constexpr int eventShowAgain = contract::eventShowAgain;
constexpr int eventSessionChanged = contract::eventSessionChanged;
static_assert(eventSessionChanged == rt::event::User, "the host's event is the first free for programs");

}  // namespace kove::codes
