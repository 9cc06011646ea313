#include "rules/perft.h"

namespace chess::rules {

std::uint64_t perft(Position& position, int depth) {
    if (depth <= 0) return 1;
    MoveList moves{MoveList::Scratch{}};
    position.generateLegal(moves);
    if (depth == 1) return std::uint64_t(moves.count);
    std::uint64_t total = 0;
    for (Move m : moves) {
        const Undo undo = position.makeMove(m);
        total += perft(position, depth - 1);
        position.unmakeMove(m, undo);
    }
    return total;
}

}  // namespace chess::rules
