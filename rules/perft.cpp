/*
 * Counts the leaf nodes of the legal move tree. perft copies the position once into a
 * TrackedPosition without evaluation sums, and perftTracked recurses by make, count and unmake on
 * that copy, so the caller's position is untouched.
 */
#include "rules/perft.h"

#include "rules/move_generation.h"
#include "rules/tracked_position.h"

namespace chess::rules {
namespace {

std::uint64_t perftTracked(TrackedPosition<false>& position, int depth) {
    const NodeMoves node(position.position(), position.bits());
    // At the last ply only the number of legal moves is needed, so none is made.
    if (depth == 1) return std::uint64_t(node.countLegal());
    MoveList moves{MoveList::Scratch{}};
    node.appendLegal(moves);
    std::uint64_t total = 0;
    for (Move m : moves) {
        const Undo undo = position.makeMove(m);
        total += perftTracked(position, depth - 1);
        position.unmakeMove(m, undo);
    }
    return total;
}

}  // namespace

std::uint64_t perft(Position& position, int depth) {
    // Depth zero or less counts the position itself as one leaf.
    if (depth <= 0) return 1;
    TrackedPosition<false> tracked(position);
    return perftTracked(tracked, depth);
}

}  // namespace chess::rules
