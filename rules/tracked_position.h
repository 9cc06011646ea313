#pragma once

#include <bit>
#include <cstdint>

#include "rules/board_bits.h"
#include "rules/evaluation.h"
#include "rules/move_making.h"
#include "rules/piece_scores.h"
#include "rules/position.h"

namespace chess::rules {

// A position whose bitboards and evaluation sums are kept up to date by its own make and
// unmake, for the search and perft, which would otherwise rebuild them at every node.
// Perft, which never evaluates, leaves the sums out (kScored false).
template <bool kScored = true>
class TrackedPosition {
public:
    explicit TrackedPosition(const Position& position) : position_(position), bits_(position), scores_(position) {}

    const Position& position() const { return position_; }
    const BoardBits& bits() const { return bits_; }

    Undo makeMove(Move move) {
        const Piece mover = position_.board[move.from];
        const Undo undo = applyMove(position_, move);
        mirror(move, mover, undo.captured, opposite(position_.side), 1);
        return undo;
    }

    void unmakeMove(Move move, const Undo& undo) {
        const Color us = opposite(position_.side);
        const Piece mover = move.kind == MoveKind::Promotion ? Piece{PieceType::Pawn, us} : position_.board[move.to];
        mirror(move, mover, undo.captured, us, -1);
        takeBackMove(position_, move, undo);
    }

    int evaluate() const requires kScored { return rules::evaluate(position_, scores_); }

    // Position::insufficientMaterial on the bitboards.
    bool insufficientMaterial() const {
        constexpr std::uint64_t kDark = 0xAA55AA55AA55AA55ull;  // a1 is dark
        std::uint64_t knights = 0, bishops = 0;
        for (int c = 0; c < 2; ++c) {
            const Color colour = Color(c);
            if (bits_.of(colour, PieceType::Pawn) | bits_.of(colour, PieceType::Rook) |
                bits_.of(colour, PieceType::Queen))
                return false;
            knights |= bits_.of(colour, PieceType::Knight);
            bishops |= bits_.of(colour, PieceType::Bishop);
        }
        if (std::popcount(knights | bishops) <= 1) return true;
        if (knights) return false;
        return !(bishops & kDark) || !(bishops & ~kDark);
    }

private:
    // Applies a move's piece changes to the mirrors (sign 1) or takes them back (sign -1);
    // the bitboard changes are their own inverse.
    void mirror(Move move, Piece mover, Piece captured, Color us, int sign) {
        const int from = move.from, to = move.to;
        if (!captured.empty()) {
            const int victim = move.kind == MoveKind::EnPassant ? to - pawnPush(us) : to;
            bits_.toggle(captured, bits::bit(victim));
            score(captured, victim, -sign);
        }
        if (move.kind == MoveKind::Promotion) {
            const Piece promoted{move.promotion, us};
            bits_.toggle(mover, bits::bit(from));
            bits_.toggle(promoted, bits::bit(to));
            score(mover, from, -sign);
            score(promoted, to, sign);
            return;
        }
        bits_.toggle(mover, bits::bit(from) | bits::bit(to));
        score(mover, from, -sign);
        score(mover, to, sign);
        if (isCastling(move)) {
            const RookHop hop = castlingRook(move);
            const Piece rook{PieceType::Rook, us};
            bits_.toggle(rook, bits::bit(hop.from) | bits::bit(hop.to));
            score(rook, hop.from, -sign);
            score(rook, hop.to, sign);
        }
    }

    void score(Piece piece, int square, int sign) {
        if constexpr (kScored) scores_.add(piece, square, sign);
    }

    Position position_;
    BoardBits bits_;
    PieceScores scores_;
};

}  // namespace chess::rules
