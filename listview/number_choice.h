#pragma once
// NumberChoice: which of the selected contact's numbers a dial uses -- Business,
// Residence or Ext. The main window's commands 111, 112 and 113 (F5-F7 and the top bar's
// check boxes) make one of them the only choice. It is kept per data file.

#include <array>
#include <cstdint>

namespace listview {

/// Business, Residence, Ext.: 1 = dialled.
using NumberChoice = std::array<std::uint16_t, 3>;

/// The choice command 111-113 makes (that number alone); `current` for any other command.
NumberChoice NumberChoiceFor(int command, const NumberChoice& current);

}  // namespace listview
