#pragma once

#include <cstdint>

#include "rules/board_bits.h"
#include "rules/position.h"

namespace chess::rules {

// The move generation of one node: check and pins are worked out once from the position's
// bitboards, then the legal moves are appended in generation order, all of them or only
// the tactical ones (captures, en passant, promotions) that quiescence looks at. Each move
// is tested as it is generated, so no pseudo-legal list is built and filtered.
class NodeMoves {
public:
    NodeMoves(const Position& position, const BoardBits& bits);

    bool inCheck() const { return checkers_ != 0; }
    void appendLegal(MoveList& list) const;
    // Only when not in check; the list keeps the order that appendLegal would give these moves.
    void appendLegalTactical(MoveList& list) const;
    // Whether a legal move exists that appendLegalTactical leaves out (or any at all).
    bool hasQuietMove() const;
    // The pseudo-legal moves, in the order from which appendLegal keeps the legal ones.
    void appendPseudoLegal(MoveList& list) const;
    // How many moves appendLegal would append.
    int countLegal() const;

private:
    enum class Moves { All, Tactical, PseudoLegal };
    template <Moves kWhich, typename Sink>
    void generate(Sink& out) const;
    bool enPassantLegal(int from, int to) const;

    const Position& position_;
    const BoardBits& bits_;
    Color us_, them_;
    int king_;
    std::uint64_t checkers_ = 0;
    std::uint64_t pinned_ = 0;
    // Where a move other than the king's may end: anywhere when not in check, on the
    // checker or between it and the king in single check, nowhere in double check.
    std::uint64_t evasions_ = ~std::uint64_t(0);
};

}  // namespace chess::rules
