// The generator tests each move as it makes it (pins, check evasions, en passant and
// castling on bitboards), and the search and perft keep bitboards and evaluation sums up
// to date move by move. Random games check both against the plain definitions: a
// pseudo-legal move is legal when the mover's king is not attacked after it, and the
// mirrors equal what a fresh build from the board gives.
#include "rules/move_generation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rules/board_bits.h"
#include "rules/notation.h"
#include "rules/tracked_position.h"

namespace chess::rules {
namespace {

std::vector<Move> filteredPseudoLegal(Position p) {
    MoveList pseudo;
    p.generatePseudoLegal(pseudo);
    std::vector<Move> legal;
    const Color us = p.side;
    for (Move m : pseudo) {
        const Undo undo = p.makeMove(m);
        if (!p.isAttacked(p.kings[int(us)], opposite(us))) legal.push_back(m);
        p.unmakeMove(m, undo);
    }
    return legal;
}

bool tactical(const Position& p, Move m) {
    return m.kind == MoveKind::Promotion || m.kind == MoveKind::EnPassant || !p.board[m.to].empty();
}

void expectSameBits(const BoardBits& a, const BoardBits& b, const std::string& where) {
    EXPECT_EQ(a.occupied, b.occupied) << where;
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(a.byColour[c], b.byColour[c]) << where;
        for (int t = 0; t < 7; ++t)
            EXPECT_EQ(a.pieces[c][t], b.pieces[c][t]) << where << " colour " << c << " type " << t;
    }
}

// Openings with castling, en passant, promotions, pins and checks, and bare endings.
const char* const kStarts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "8/8/8/KPp4r/8/8/8/6k1 w - c6 0 1",
    "4k3/8/8/8/1b6/8/3B4/4K2R w K - 0 1",
    "8/8/3k4/8/2b5/8/1N1B4/4K3 w - - 0 1",
    "k7/8/1Q6/8/8/8/8/7K b - - 0 1",      // stalemate
    "5K1k/6r1/8/6N1/8/8/8/B7 b - - 0 1",  // stalemate with a pinned rook that has free squares
};

template <typename Visit>
void randomWalks(Visit visit) {
    std::mt19937 random(20261214);
    for (const char* fen : kStarts) {
        for (int walk = 0; walk < 6; ++walk) {
            Position p = *parseFen(fen, nullptr);
            for (int ply = 0; ply < 60; ++ply) {
                const MoveList moves = legalMoves(p);
                visit(p, moves);
                if (moves.count == 0) break;
                p.makeMove(moves[int(random() % unsigned(moves.count))]);
            }
        }
    }
}

TEST(MoveGeneration, LegalMovesAreThePseudoLegalOnesThatKeepTheKingSafe) {
    int positions = 0;
    randomWalks([&](const Position& p, const MoveList& moves) {
        ++positions;
        const std::string where = toFen(p);
        EXPECT_EQ(std::vector<Move>(moves.begin(), moves.end()), filteredPseudoLegal(p)) << where;

        const BoardBits bits(p);
        const NodeMoves node(p, bits);
        EXPECT_EQ(node.inCheck(), p.inCheck()) << where;
        EXPECT_EQ(node.countLegal(), moves.count) << where;
        if (node.inCheck()) return;
        std::vector<Move> expected;
        for (Move m : moves)
            if (tactical(p, m)) expected.push_back(m);
        MoveList tacticalMoves;
        node.appendLegalTactical(tacticalMoves);
        EXPECT_EQ(std::vector<Move>(tacticalMoves.begin(), tacticalMoves.end()), expected) << where;
        EXPECT_EQ(node.hasQuietMove(), moves.count > 0) << where;
    });
    EXPECT_GT(positions, 1500);
}

TEST(MoveGeneration, TrackedPositionMirrorsTheBoardThroughMakeAndUnmake) {
    randomWalks([&](const Position& p, const MoveList& moves) {
        TrackedPosition tracked(p);
        for (Move m : moves) {
            const std::string where = toFen(p) + " " + moveText(m);
            const Undo undo = tracked.makeMove(m);
            const Position& after = tracked.position();
            expectSameBits(tracked.bits(), BoardBits(after), where);
            EXPECT_EQ(tracked.evaluate(), after.evaluate()) << where;
            EXPECT_EQ(tracked.insufficientMaterial(), after.insufficientMaterial()) << where;
            tracked.unmakeMove(m, undo);
            ASSERT_EQ(tracked.position(), p) << where;
            expectSameBits(tracked.bits(), BoardBits(p), where);
            EXPECT_EQ(tracked.evaluate(), p.evaluate()) << where;
        }
    });
}

}  // namespace
}  // namespace chess::rules
