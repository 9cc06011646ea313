#include "rules/evaluation.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/notation.h"
#include "rules/position.h"

namespace chess::rules {
namespace {

int eval(const std::string& fen) {
    auto p = parseFen(fen, nullptr);
    EXPECT_TRUE(p) << fen;
    return p ? p->evaluate() : 0;
}

// The colour mirror: ranks flipped, colours swapped, the other side to move.
Position mirrored(const Position& p) {
    Position m = p;
    for (int sq = 0; sq < 64; ++sq) {
        Piece cell = p.board[sq ^ 56];
        if (!cell.empty()) cell.color = opposite(cell.color);
        m.board[sq] = cell;
    }
    m.side = opposite(p.side);
    m.kings[0] = p.kings[1] ^ 56;
    m.kings[1] = p.kings[0] ^ 56;
    return m;
}

TEST(Evaluation, KnownValues) {
    EXPECT_EQ(eval(std::string(kStartFen)), 0);
    EXPECT_EQ(eval("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"), -40);
}

TEST(Evaluation, MirrorIsEqual) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "4k3/8/8/8/8/8/8/QR2K3 b - - 0 1"}) {
        const Position p = *parseFen(fen, nullptr);
        EXPECT_EQ(p.evaluate(), mirrored(p).evaluate()) << fen;
    }
}

TEST(Evaluation, MopUpOnlyForAStrongSideAgainstALoneKing) {
    // King and queen against king: Black's king on a8 (edge: 3), kings 7 + 7 = 14 apart on the diagonal.
    // White: 900 + queen table d1 (-5) + king end table h1 (-50), mop-up 10*3 + 4*(14-14) = 30.
    EXPECT_EQ(eval("k7/8/8/8/8/8/8/3Q3K w - - 0 1"), 900 - 5 - 50 + 30 - (-50));
    // No mop-up: the weaker side has a pawn; no non-pawn material; 330 is below 500.
    EXPECT_EQ(eval("k7/p7/8/8/8/8/8/3R3K w - - 0 1"), (500 + 5 - 50) - (100 + 5 - 50));
    EXPECT_EQ(eval("k7/8/8/8/8/8/PPP5/7K w - - 0 1"), (300 + 5 + 10 + 10 - 50) - (-50));
    EXPECT_EQ(eval("k7/8/8/8/8/8/8/3B3K w - - 0 1"), (330 - 10 - 50) - (-50));
    // Queen and rook (1400) keep both kings on the middle-game table.
    EXPECT_EQ(eval("k7/8/8/8/8/8/8/3QR2K w - - 0 1"), (900 - 5 + 500 + 5 + 20 + 30) - 20);
}

TEST(Evaluation, MateScores) {
    EXPECT_FALSE(isMateScore(29871));
    EXPECT_TRUE(isMateScore(29872));
    EXPECT_TRUE(isMateScore(-29872));
    EXPECT_EQ(mateInMoves(29999), 1);
    EXPECT_EQ(mateInMoves(29998), 1);
    EXPECT_EQ(mateInMoves(29997), 2);
    EXPECT_EQ(mateInMoves(-29998), -1);
    EXPECT_EQ(mateInMoves(500), 0);
}

}  // namespace
}  // namespace chess::rules
