#pragma once

#include <array>
#include <cstdint>

#include "rules/piece.h"

namespace chess::rules {

enum class MoveKind : std::uint8_t {
    Normal = 0,
    DoublePush,
    EnPassant,
    CastleKingside,
    CastleQueenside,
    Promotion,
};

// One 32-bit value; for castling `to` is the king's target square.
// Value-initialised (Move{}) it is all zeros, "a1a1", which is not kNoMove.
struct Move {
    std::int8_t from;
    std::int8_t to;
    MoveKind kind;
    PieceType promotion;

    friend constexpr bool operator==(Move, Move) = default;
};
static_assert(sizeof(Move) == 4);

constexpr Move kNoMove{-1, -1, MoveKind::Normal, PieceType::None};

constexpr bool isCastling(Move m) { return m.kind == MoveKind::CastleKingside || m.kind == MoveKind::CastleQueenside; }

// The rook's hop of a castling move: from the corner to the square the king passed.
struct RookHop {
    int from;
    int to;
};
constexpr RookHop castlingRook(Move m) {
    return m.kind == MoveKind::CastleKingside ? RookHop{m.from + 3, m.from + 1} : RookHop{m.from - 4, m.from - 1};
}

// Same from, to and promotion: what a player names, whatever kind generation gives it.
constexpr bool sameMove(Move a, Move b) { return a.from == b.from && a.to == b.to && a.promotion == b.promotion; }

// Fixed-capacity list on the stack; generation appends without a bound check,
// which 512 entries leave far behind for any position with 16 pieces a side.
struct MoveList {
    // A fresh list holds kNoMove everywhere; the search's scratch lists skip that fill.
    struct Scratch {};
    MoveList() { moves.fill(kNoMove); }
    explicit MoveList(Scratch) {}

    std::array<Move, 512> moves;
    int count = 0;

    void push(Move m) { moves[count++] = m; }
    const Move* begin() const { return moves.data(); }
    const Move* end() const { return moves.data() + count; }
    Move* begin() { return moves.data(); }
    Move* end() { return moves.data() + count; }
    const Move& operator[](int i) const { return moves[i]; }
    Move& operator[](int i) { return moves[i]; }
};

}  // namespace chess::rules
