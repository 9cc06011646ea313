#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chess {

class HotSeat;

enum class Control : std::uint8_t { Undo = 0, Flip = 1, Reset = 2, Menu = 3, Resign = 4, Multiplayer = 5 };

// "Undo", "Flip", "Reset", "Menu", "Resign", "Multiplayer"; empty for other values.
std::string_view controlName(Control control);

// Slots 0 to 3; Resign takes Undo's place while an online game is on the board. Slot 4 is
// always the Multiplayer button.
inline constexpr std::array<Control, 4> kLocalControls = {Control::Undo, Control::Flip, Control::Reset, Control::Menu};
inline constexpr std::array<Control, 4> kOnlineControls = {Control::Resign, Control::Flip, Control::Reset,
                                                           Control::Menu};

// Whether pressing the control would do anything now. Against the computer, Undo needs
// the player's move and the computer's reply to take back, unless the game ended on the
// computer's turn.
bool controlAvailable(const HotSeat& board, Control control);

// Sends Undo, Flip and Reset to the board as its U, F and R commands when available; the
// other controls act through the shell. Returns the availability.
bool pressControl(HotSeat& board, Control control);

}  // namespace chess
