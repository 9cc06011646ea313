/*
 * Checks perft against fixed node counts for five positions at each depth from 1 up to the length
 * of the count list. It also checks that perft leaves the position it was given exactly as it
 * found it, since perft runs by make and unmake on that position.
 */
#include "rules/perft.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/notation.h"

namespace chess::rules {
namespace {

struct PerftCase {
    std::string fen;
    // counts[i] is the node count at depth i + 1.
    std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

// Published counts of well-known test positions (start, "Kiwipete", and three with
// en passant, promotion and castling traps).
const PerftCase kCases[] = {
    {std::string(kStartFen), {20, 400, 8902, 197281, 4865609}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862, 4085603}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379, 2103487}},
};

TEST(Perft, MatchesPublishedCounts) {
    for (const PerftCase& c : kCases) {
        std::string message;
        auto position = parseFen(c.fen, &message);
        ASSERT_TRUE(position) << c.fen << ": " << message;
        const Position before = *position;
        for (std::size_t depth = 1; depth <= c.counts.size(); ++depth)
            EXPECT_EQ(perft(*position, int(depth)), c.counts[depth - 1]) << c.fen << " depth " << depth;
        EXPECT_EQ(*position, before) << "perft must leave the position as it found it";
    }
}

}  // namespace
}  // namespace chess::rules
