#pragma once

namespace chess {

class HotSeat;

// Finds the square under a pixel of the board's view. The view's size, camera and
// pieces come from the board that asks.
class PickSource {
public:
    virtual ~PickSource() = default;
    // x, y: integer pixels from the view's top-left corner. The square, or -1.
    virtual int pick(const HotSeat& board, int x, int y) = 0;
};

}  // namespace chess
