/*
 * Picks a square by index-rendering the board's current camera, pieces and view size.
 */
#include "board/gl/scene_pick.h"

#include "board/hot_seat.h"

namespace chess {

int ScenePick::pick(const HotSeat& board, int x, int y) {
    return renderer_.squareAt(board.camera, pieceInstances(board), board.width, board.height, x, y);
}

}  // namespace chess
