#pragma once

#include <cstdint>
#include <vector>

#include "ui/shell/controls.h"
#include "ui/shell/shell_requests.h"

namespace chess {

// What the press of the owning pointer started.
enum class Gesture : std::uint8_t {
    Idle = 0,          // no pointer down
    BoardDrag = 1,     // the board, with nothing in the way
    ControlPress = 2,  // a control slot or the Multiplayer button
    MenuPress = 3,     // the open menu's panel
    ScrimPress = 4,    // anywhere outside the open menu's panel
    NoticePress = 5,   // the shown notice
    Ignored = 6,       // anything else
};

// The pointers that are down and the gesture the first of them started. Only the owner's
// Move and Up drive a gesture, except BoardDrag, which hands every pointer to the board.
struct PointerGesture {
    Gesture gesture = Gesture::Idle;
    Control pressedControl = Control::Undo;
    std::int64_t pressedSlot = 0;  // 0 to 4; 4 is the Multiplayer button
    std::int64_t owner = 0;
    float pressX = 0, pressY = 0;
    float currentX = 0, currentY = 0;
    float scrollAtPress = 0;             // the menu's scroll offset when a MenuPress began
    bool moved = false;                  // a MenuPress went past the drag threshold
    bool inside = false;                 // the owner is still over the pressed control
    std::vector<std::int64_t> pointers;  // in order of arrival
};

// A press on the notice card.
struct NoticePress {
    NoticeButton button = NoticeButton::Accept;
    bool pressed = false;      // the Down hit a button
    bool stillInside = false;  // the owner is still over it
};

}  // namespace chess
