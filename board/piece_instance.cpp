/*
 * Builds the list of pieces the board draws this frame. During a move animation it draws the
 * position before the move, with the mover and any castling rook offset by the animation's
 * progress. Otherwise it draws the current position; in a promotion choice it hides the pawn and
 * the four choice squares and adds the choice pieces on them.
 */
#include "board/piece_instance.h"

#include <algorithm>

#include "board/hot_seat.h"

namespace chess {
namespace {

using rules::MoveKind;

// The offset runs along the straight line between the two square centres, scaled by t, with y left
// at 0. For example, e1 to g1 at t = 0.5 gives 0.06 m along +x.
Vec3 slide(int from, int to, float t) {
    const SquareXZ a = centreOfSquare(from), b = centreOfSquare(to);
    return Vec3{b.x - a.x, 0, b.z - a.z} * t;
}

PieceInstance instance(int square, rules::Piece piece, Vec3 offset = {}) {
    return {rules::fileOf(square), rules::rankOf(square), piece.color, piece.type, offset};
}

std::vector<PieceInstance> animatedPieces(const HotSeat& board) {
    const rules::Move move = board.animation.move;
    const rules::Position& before = board.animation.before;
    const float t = board.animationProgress();
    int rookFrom = -1, rookTo = -1;
    // back is the first square of the mover's rank. For a king on e8 (square 60) it is 56, so
    // kingside castling moves the rook from 63 (h8) to 61 (f8).
    const int back = rules::rankOf(move.from) * 8;
    if (move.kind == MoveKind::CastleKingside) rookFrom = back + 7, rookTo = back + 5;
    if (move.kind == MoveKind::CastleQueenside) rookFrom = back, rookTo = back + 3;

    std::vector<PieceInstance> pieces;
    // Only the before position is read, so a captured piece on the target square stays drawn until
    // the animation ends.
    for (int square = 0; square < 64; ++square) {
        const rules::Piece piece = before.board[square];
        if (piece.empty()) continue;
        Vec3 offset;
        if (square == move.from)
            offset = slide(move.from, move.to, t);
        else if (square == rookFrom)
            offset = slide(rookFrom, rookTo, t);
        pieces.push_back(instance(square, piece, offset));
    }
    return pieces;
}

}  // namespace

std::vector<PieceInstance> pieceInstances(const HotSeat& board) {
    if (board.animation.active) return animatedPieces(board);

    const rules::Position& position = board.game.current;
    const bool choosing = board.state == HotSeatState::PromotionChoice;
    std::array<int, 4> choices{-1, -1, -1, -1};
    if (choosing) choices = choiceSquares(board.promotionTo, position.side == rules::Color::Black);
    // Hiding the pawn's origin and the choice squares keeps the offered pieces from being drawn
    // over whatever stands there.
    const auto hidden = [&](int square) {
        return choosing && (square == board.promotionFrom || std::ranges::find(choices, square) != choices.end());
    };

    std::vector<PieceInstance> pieces;
    for (int square = 0; square < 64; ++square)
        if (!position.board[square].empty() && !hidden(square))
            pieces.push_back(instance(square, position.board[square]));
    if (choosing) {
        for (int k = 0; k < 4; ++k) pieces.push_back(instance(choices[k], {kChoicePieces[k], position.side}));
    }
    return pieces;
}

}  // namespace chess
