#pragma once

#include <vector>

#include "board/world.h"
#include "rules/piece.h"

namespace chess {

class HotSeat;

// One piece to draw: its square and, during a move animation, the offset from the square's centre.
struct PieceInstance {
    int file = 0;  // 0..7 for a..h
    int rank = 0;  // 0..7 for 1..8
    rules::Color color = rules::Color::White;
    rules::PieceType type = rules::PieceType::None;
    Vec3 offset;  // metres

    friend bool operator==(const PieceInstance&, const PieceInstance&) = default;
};

// The pieces as the board shows them this frame, in square order: during an animation the
// position before the move with the moving piece (and a castling rook) on its way; in a
// promotion choice the four pieces to choose from in place of the pawn.
std::vector<PieceInstance> pieceInstances(const HotSeat& board);

}  // namespace chess
