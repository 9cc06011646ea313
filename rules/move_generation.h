#pragma once

#include <cstdint>

#include "rules/board_bits.h"
#include "rules/position.h"

namespace chess::rules {

// The move generation of one search node: the bitboards, check and pins are worked out
// once, then the legal moves are appended in generation order, all of them or only the
// tactical ones (captures, en passant, promotions) that quiescence looks at.
class NodeMoves {
public:
    explicit NodeMoves(Position& position);

    bool inCheck() const { return check_; }
    const BoardBits& bits() const { return bits_; }
    void appendLegal(MoveList& list);
    // Only when not in check; the list keeps the order that appendLegal would give these moves.
    void appendLegalTactical(MoveList& list);
    // Whether a legal move exists that appendLegalTactical leaves out (or any at all).
    bool hasQuietMove();

private:
    void filter(const MoveList& pseudo, MoveList& list);

    Position& position_;
    BoardBits bits_;
    Color us_, them_;
    int king_;
    bool check_;
    std::uint64_t pinned_ = 0;
};

// Appends the legal moves and answers whether the side to move is in check.
bool appendLegalMoves(Position& position, MoveList& list);

}  // namespace chess::rules
