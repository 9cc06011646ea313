/*
 * Picks by plane only: the board camera's ray against the board, with no pieces.
 */
#include "board/plane_pick.h"

#include "board/hot_seat.h"

namespace chess {

int PlanePick::pick(const HotSeat& board, int x, int y) {
    return board.camera.squareAt(board.width, board.height, x, y);
}

}  // namespace chess
