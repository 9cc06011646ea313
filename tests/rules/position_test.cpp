/*
 * Covers the rules core below notation: the precomputed attack tables, the fixed order of legal
 * move generation, castling conditions, make and unmake, insufficient material, attack queries and
 * the repetition key. Positions come from FEN through a helper, and move lists are compared as
 * joined coordinate text, so any change in generation order shows up as a string mismatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/attack_tables.h"
#include "rules/notation.h"
#include "rules/position.h"

namespace chess::rules {
namespace {

// A bad FEN is recorded as a test failure, and the start position is returned so the test can go
// on.
Position fen(const std::string& text) {
    std::string message;
    auto p = parseFen(text, &message);
    EXPECT_TRUE(p) << text << ": " << message;
    return p.value_or(startPosition());
}

std::vector<std::string> texts(const MoveList& list) {
    std::vector<std::string> out;
    for (Move m : list) out.push_back(moveText(m));
    return out;
}

// Legal moves in generation order, separated by single spaces.
std::string joined(const Position& p) {
    std::string out;
    for (const std::string& t : texts(legalMoves(p))) out += (out.empty() ? "" : " ") + t;
    return out;
}

// 27 is d4 and 1 is b1. Knight targets run clockwise from e6. Near an edge, the off-board targets
// drop out and the rest keep the same relative order. kRayLength gives the length of each
// direction's ray from a square: from a1, 7 along direction 0 and 0 along direction 1.
TEST(Tables, TargetsComeInDeltaOrder) {
    auto targets = [](const auto& table, const auto& counts, int square) {
        std::vector<std::string> out;
        for (int i = 0; i < counts[square]; ++i) out.push_back(squareName(table[square][i]));
        return out;
    };
    EXPECT_EQ(targets(kKnightTargets, kKnightCount, 27),
              (std::vector<std::string>{"e6", "f5", "f3", "e2", "c2", "b3", "b5", "c6"}));
    EXPECT_EQ(targets(kKnightTargets, kKnightCount, 1), (std::vector<std::string>{"c3", "d2", "a3"}));
    EXPECT_EQ(targets(kKingTargets, kKingCount, 0), (std::vector<std::string>{"a2", "b1", "b2"}));
    EXPECT_EQ(kRayLength[0][0], 7);
    EXPECT_EQ(kRayLength[0][1], 0);
    EXPECT_EQ(kRays[27][4][0], 36);  // d4 north-east: e5
    EXPECT_EQ(kCastlingMask[4], 12);
    EXPECT_EQ(kCastlingMask[63], 11);
}

// The cases show the order: pieces by ascending from-square, so b1 and g1 come before a2. Each
// piece's targets follow its table order. King castling comes after its ordinary steps. A pawn's
// push comes before its captures, captures go toward the a-file first, and promotions come in the
// order q, r, b, n.
TEST(Generation, FollowsTheFixedOrder) {
    const struct {
        std::string fen, moves;
    } cases[] = {
        {std::string(kStartFen),
         "b1c3 b1a3 g1h3 g1f3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         "a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1 e1e2 e1f1 e1d1 e1f2 e1d2 e1g1 e1c1 "
         "h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 h1g1 h1f1"},
        // A blocked push still captures, four promotions per capture, queen first.
        {"1rbnk3/2P5/8/8/8/8/8/4K3 w - - 0 1",
         "e1e2 e1f1 e1d1 e1f2 e1d2 c7b8q c7b8r c7b8b c7b8n c7d8q c7d8r c7d8b c7d8n"},
        {"1r2k3/2P5/8/8/8/8/8/4K3 w - - 0 1",
         "e1e2 e1f1 e1d1 e1f2 e1d2 c7c8q c7c8r c7c8b c7c8n c7b8q c7b8r c7b8b c7b8n"},
        // En passant after a double push, capture toward a first.
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", "e1e2 e1f1 e1d1 e1f2 e1d2 c5c6 c5d6 e5e6 e5d6"},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(fen(c.fen)), c.moves) << c.fen;
}

// Castling needs the right, an empty path, the king out of check and the squares it crosses
// unattacked. b1 must be empty but may be attacked, since the king never crosses it.
TEST(Generation, CastlingNeedsSafeHomeAndPassage) {
    const struct {
        std::string fen;
        bool kingside, queenside;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", false, false},  // in check
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},      // b1 occupied
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", false, true},     // f1 attacked from f2
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},      // f1 attacked along the file
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},      // d1 attacked
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},      // only b1 attacked: allowed
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},       // no rights
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},     // g1 attacked: the legal filter refuses
    };
    for (const auto& c : cases) {
        const std::string all = joined(fen(c.fen));
        // Each castle is looked up by its text in the joined list.
        EXPECT_EQ(all.find("e1g1") != std::string::npos, c.kingside) << c.fen << ": " << all;
        EXPECT_EQ(all.find("e1c1") != std::string::npos, c.queenside) << c.fen;
    }
}

// Each case checks the FEN after the move and the cached king squares, then unmakes and compares
// the whole position. The cases show the clock rules: the half-move clock rises on quiet moves and
// resets on captures and pawn moves, and the full-move number rises after black moves. They also
// show castling rights lost by a king move or by capture of a home rook.
TEST(MakeMove, UpdatesAndRestoresEveryField) {
    const struct {
        std::string fen, move, after;
    } cases[] = {
        {std::string(kStartFen), "e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 9", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 4 9"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 9", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 4 10"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 9", "h1h8", "r3k2R/8/8/8/8/8/8/R3K3 b Qq - 0 9"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 9", "e1e2", "r3k2r/8/8/8/8/8/4K3/R6R b kq - 4 9"},
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/2P5/8/8/8/4K3 b - - 0 1"},
        {"1r1nk3/2P5/8/8/8/8/8/4K3 w - - 5 1", "c7d8n", "1r1Nk3/8/8/8/8/8/8/4K3 b - - 0 1"},
    };
    for (const auto& c : cases) {
        Position p = fen(c.fen);
        const Position before = p;
        const auto move = p.findMove(c.move);
        ASSERT_TRUE(move) << c.fen << " " << c.move;
        const Undo undo = p.makeMove(*move);
        EXPECT_EQ(toFen(p), c.after) << c.fen << " " << c.move;
        // The incrementally kept king squares must equal those a fresh parse of the resulting FEN
        // finds.
        EXPECT_EQ(p.kings[0], fen(c.after).kings[0]);
        EXPECT_EQ(p.kings[1], fen(c.after).kings[1]);
        p.unmakeMove(*move, undo);
        EXPECT_EQ(p, before) << c.fen << " " << c.move;
    }
}

// Lone kings, or a single knight or bishop, cannot mate; two minors, a pawn or a rook can. Two
// bishops count as insufficient only when they stand on the same colour.
TEST(Position, InsufficientMaterial) {
    const struct {
        std::string fen;
        bool insufficient;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/1NB1K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", false},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false},  // c8 light, c1 dark
        {"1b2k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},   // b8 dark, c1 dark
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fen(c.fen).insufficientMaterial(), c.insufficient) << c.fen;
}

TEST(Position, AttacksAndRepetitionKey) {
    const Position p = fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // 43 is d6, and the white pawn on e5 can take there.
    EXPECT_TRUE(p.enPassantCapturable());
    EXPECT_EQ(PositionKey(p).enPassant, 43);
    // isAttacked asks whether the given colour attacks the square. 28 is e4 and 36 is e5.
    EXPECT_TRUE(p.isAttacked(43, Color::White));  // the pawn on e5 attacks d6
    EXPECT_TRUE(p.isAttacked(28, Color::Black));  // d5 attacks e4
    EXPECT_FALSE(p.isAttacked(36, Color::Black));
    EXPECT_FALSE(p.inCheck());

    // The same squares with an uncapturable en passant give the key of no en passant.
    const Position pinned = fen("4k3/8/8/r2pP1K1/8/8/8/8 w - d6 0 1");
    EXPECT_FALSE(pinned.enPassantCapturable());
    EXPECT_EQ(PositionKey(pinned), PositionKey(fen("4k3/8/8/r2pP1K1/8/8/8/8 w - - 0 1")));
}

}  // namespace
}  // namespace chess::rules
