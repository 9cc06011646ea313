/*
 * Answers a pixel with a square in two ways: the camera's ray against the board plane, or an index
 * pass drawn with this frame's pieces.
 */
#include "board/pick_sources.h"

#include "board/hot_seat.h"

namespace chess {

int PlanePick::pick(const HotSeat& board, int x, int y) {
    return board.camera.squareAt(board.width, board.height, x, y);
}

int ScenePick::pick(const HotSeat& board, int x, int y) {
    return renderer_.squareAt(board.camera, pieceInstances(board), board.width, board.height, x, y);
}

}  // namespace chess
