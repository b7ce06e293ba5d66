#pragma once
// The options that start a procedure of a sibling module: the node's key, the
// procedure's name as START records it, and the procedure.
#include <array>
#include <string_view>

#include "modules/hup.hpp"
#include "modules/procedures.hpp"
#include "rt/thread.hpp"

namespace kove::launch {

template <class Proc>
struct StartRow {
  std::string_view key;
  std::string_view name;
  Proc procedure;
};

// Searched in this order; the first equal key starts its procedure.
inline constexpr std::array<StartRow<rt::Procedure>, 19> moduleProcedures{{
    {"RAVE:SLCEMP", "Rave:SlcEMP", &Rave::SlcEMP},
    {"RAVE:BRWOFI", "Rave:BrwOFI", &Rave::BrwOFI},
    {"RAVEX:WINRPTHJV", "Ravex:WinRptHJV", &Ravex::WinRptHJV},
    {"RAVE:BRWIDD", "Rave:BrwIDD", &Rave::BrwIDD},
    {"RAVE:BRWRIS", "Rave:BrwRIS", &Rave::BrwRIS},
    {"RAVE:BRWAGR", "Rave:BrwAGR", &Rave::BrwAGR},
    {"VELTA:BRWEPRX", "Velta:BrwEPRX", &Velta::BrwEPRX},
    {"NIROX:WINCLAHJV", "Nirox:WinClaHJV", &Nirox::WinClaHJV},
    {"NIROX:WINRPTOID", "Nirox:WinRptOID", &Nirox::WinRptOID},
    {"VELTA:BRWCURCHA", "Velta:BrwCURCHA", &Velta::BrwCURCHA},
    {"NIRO:BRWOFIOHA", "Niro:BrwOFIOHA", &Niro::BrwOFIOHA},
    {"PEK4:BRWTET", "Pek4:BrwTET", &Pek4::BrwTET},
    {"PEK4:BRWITT", "Pek4:BrwITT", &Pek4::BrwITT},
    {"VELTA:BRWHABT", "Velta:BrwHABT", &Velta::BrwHABT},
    {"PEK4:BRWHAB", "Pek4:BrwHAB", &Pek4::BrwHAB},
    {"VELTA:BRWRFM", "Velta:BrwRFM", &Velta::BrwRFM},
    {"PEK3:BRWMTR", "Pek3:BrwMTR", &Pek3::BrwMTR},
    {"GON:BRWDCT", "Gon:BrwDCT", &Gon::BrwDCT},
    {"NIRO:BRWOFIOHAV", "Niro:BrwOFIOHAV", &Niro::BrwOFIOHAV},
}};

// Help procedures started on a thread of their own, given the menu's name.
inline constexpr std::array<StartRow<rt::TextProcedure>, 2> helpProcedures{{
    {"HUP:BRWTHY", "Hup:BrwTHY", &Hup::BrwTHY},
    {"HUP:TREEAYUDA", "Hup:TreeAyuda", &Hup::TreeAyuda},
}};

}  // namespace kove::launch
