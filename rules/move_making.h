/*
 * Applies a move to a Position in place and reverses it exactly. applyMove saves the captured
 * piece, castling rights, en passant square and both clocks in an Undo before it changes anything,
 * then moves the pieces and updates the rest of the state. takeBackMove rebuilds the board from
 * the move and that Undo, then copies the saved fields back. Calls must pair up: takeBackMove
 * expects the position that applyMove left, with the same move and the Undo it returned.
 */
#pragma once

#include <cstdint>
#include <limits>

#include "rules/attack_tables.h"
#include "rules/position.h"

namespace chess::rules {

// The bodies of Position::makeMove and unmakeMove, inline for the search's and perft's own
// make and unmake.

// FEN admits clocks up to INT32_MAX; a move past that saturates instead of overflowing.
constexpr std::int32_t incremented(std::int32_t clock) {
    // For example 41 becomes 42, while INT32_MAX stays INT32_MAX.
    return clock < std::numeric_limits<std::int32_t>::max() ? clock + 1 : clock;
}

inline Undo applyMove(Position& position, Move move) {
    const Color us = position.side;
    // The captured piece starts empty and is filled in below; every other field holds the values
    // from before the move.
    Undo result{kEmpty, position.castling, position.enPassant, position.halfmoveClock, position.fullmoveNumber};
    const Piece mover = position.board[move.from];

    if (move.kind == MoveKind::EnPassant) {
        // The pawn taken en passant stands one push behind the target square, not on it, so it is
        // removed separately.
        const int victim = move.to - pawnPush(us);
        result.captured = position.board[victim];
        position.board[victim] = kEmpty;
    } else {
        result.captured = position.board[move.to];
    }

    // A promotion puts the chosen piece on the target square in place of the pawn that moved.
    position.board[move.to] = move.kind == MoveKind::Promotion ? Piece{move.promotion, us} : mover;
    position.board[move.from] = kEmpty;

    if (isCastling(move)) {
        // The king has already moved, and castlingRook works from the king's start square, so the
        // rook hops from its corner to the square the king passed.
        const RookHop rook = castlingRook(move);
        position.board[rook.to] = position.board[rook.from];
        position.board[rook.from] = kEmpty;
    }

    if (mover.type == PieceType::King) position.kings[int(us)] = move.to;
    position.halfmoveClock =
        (mover.type == PieceType::Pawn || !result.captured.empty()) ? 0 : incremented(position.halfmoveClock);
    // Both the square left and the square entered filter the rights, so castling rights are lost
    // by moving a piece from a square and by capturing onto one.
    position.castling &= kCastlingMask[move.from] & kCastlingMask[move.to];
    // The square the pawn jumped over: a double push from 12 to 28 gives 20.
    position.enPassant = move.kind == MoveKind::DoublePush ? (move.from + move.to) / 2 : -1;
    // The full-move number counts only after Black's move.
    if (us == Color::Black) position.fullmoveNumber = incremented(position.fullmoveNumber);
    position.side = opposite(us);
    return result;
}

inline void takeBackMove(Position& position, Move move, const Undo& undo) {
    // applyMove switched the side, so the side that made the move is the opposite of the side now
    // to move.
    const Color us = opposite(position.side);
    if (move.kind == MoveKind::Promotion) {
        // The square holds the promoted piece, so the pawn is rebuilt from the colour rather than
        // moved back.
        position.board[move.from] = Piece{PieceType::Pawn, us};
        position.board[move.to] = undo.captured;
    } else {
        position.board[move.from] = position.board[move.to];
        if (move.kind == MoveKind::EnPassant) {
            position.board[move.to] = kEmpty;
            position.board[move.to - pawnPush(us)] = undo.captured;
        } else {
            position.board[move.to] = undo.captured;
        }
        if (isCastling(move)) {
            const RookHop rook = castlingRook(move);
            position.board[rook.from] = position.board[rook.to];
            position.board[rook.to] = kEmpty;
        }
        // The king's square is tracked separately and must follow the king back.
        if (position.board[move.from].type == PieceType::King) position.kings[int(us)] = move.from;
    }
    position.side = us;
    position.castling = undo.castling;
    position.enPassant = undo.enPassant;
    position.halfmoveClock = undo.halfmoveClock;
    position.fullmoveNumber = undo.fullmoveNumber;
}

}  // namespace chess::rules
