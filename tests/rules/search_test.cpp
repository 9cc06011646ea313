/*
 * Tests the game-tree search through its public entry points. search takes a Game, whose move
 * history feeds repetition detection, and limits of depth, time budget and an optional stop flag.
 * An optional callback receives a result after each completed iteration. searchPosition searches a
 * bare Position. Exact best moves, scores and node counts are pinned, so any change to ordering,
 * pruning, evaluation or counting shows up here.
 */
#include "rules/search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "rules/evaluation.h"
#include "rules/notation.h"

namespace chess::rules {
namespace {

// Plays the moves by text; a refused move is reported, and the game continues from where it
// stopped.
Game gameAfter(const std::string& fen, const std::vector<std::string>& moves) {
    Game game(*parseFen(fen, nullptr));
    for (const std::string& m : moves) EXPECT_TRUE(game.playText(m)) << m;
    return game;
}

std::vector<std::string> texts(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    for (Move m : moves) out.push_back(moveText(m));
    return out;
}

TEST(Search, DepthOneFromTheStart) {
    // Depths of 0 and below give the same result as depth 1. The 21 nodes are the root plus its 20
    // replies.
    for (int depth : {1, 0, -3}) {
        const SearchResult r = search(Game(), {depth, 0, nullptr});
        EXPECT_TRUE(r.hasMove);
        EXPECT_EQ(moveText(r.best), "b1c3");
        EXPECT_EQ(r.score, 50);
        EXPECT_EQ(r.depth, 1);
        EXPECT_EQ(r.nodes, 21u);
        EXPECT_EQ(texts(r.pv), std::vector<std::string>{"b1c3"});
        EXPECT_FALSE(r.stoppedByTime);
    }
}

TEST(Search, MateInOneStopsAfterTheFirstIteration) {
    const Game game = gameAfter(std::string(kStartFen), {"f2f3", "e7e5", "g2g4"});
    int iterations = 0;
    // The callback fires once per finished iteration with that iteration's depth. Finding mate
    // ends the deepening early.
    const SearchResult r = search(game, {10, 0, nullptr}, [&](const SearchResult& progress) {
        ++iterations;
        EXPECT_EQ(progress.depth, iterations);
        EXPECT_FALSE(progress.stoppedByTime);
    });
    EXPECT_EQ(moveText(r.best), "d8h4");
    EXPECT_EQ(r.score, 29999);
    // 29999 is the score mateInMoves reads as mate in one.
    EXPECT_EQ(mateInMoves(r.score), 1);
    EXPECT_EQ(r.depth, 1);
    EXPECT_EQ(iterations, 1);
}

TEST(Search, FinishedGameHasNoMove) {
    // After the mate there are no legal moves. The result keeps the default move (a1a1), counts no
    // nodes and never calls the callback.
    const Game game = gameAfter(std::string(kStartFen), {"f2f3", "e7e5", "g2g4", "d8h4"});
    bool called = false;
    const SearchResult r = search(game, {4, 0, nullptr}, [&](const SearchResult&) { called = true; });
    EXPECT_FALSE(r.hasMove);
    EXPECT_EQ(moveText(r.best), "a1a1");
    EXPECT_EQ(r.nodes, 0u);
    EXPECT_TRUE(r.pv.empty());
    EXPECT_FALSE(called);
}

TEST(Search, StopFlagAlreadySetGivesTheFirstOrderedMove) {
    std::atomic<bool> stop{true};
    // With the stop flag already set, no iteration completes, yet the result still carries the
    // first move in static order, at depth 0 with score 0 and no pv.
    const SearchResult r = search(Game(), {8, 0, &stop});
    EXPECT_TRUE(r.hasMove);
    EXPECT_EQ(moveText(r.best), "b1c3");
    EXPECT_EQ(r.depth, 0);
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(r.pv.empty());
    EXPECT_FALSE(r.stoppedByTime);

    // With a capture available the static order puts it first.
    const Game capture = gameAfter(std::string(kStartFen), {"e2e4", "d7d5"});
    EXPECT_EQ(moveText(search(capture, {8, 0, &stop}).best), "e4d5");
}

TEST(Search, TinyTimeBudgetStillAnswersWithALegalMove) {
    const Game game = gameAfter("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {});
    // A budget of 1 with depth 64 must end by time and still return a legal move within a second.
    const SearchResult r = search(game, {64, 1, nullptr});
    EXPECT_TRUE(r.hasMove);
    EXPECT_TRUE(r.stoppedByTime);
    EXPECT_LT(r.depth, 64);
    EXPECT_TRUE(game.current.findMove(moveText(r.best)));
    EXPECT_LT(r.elapsedMs, 1000.0);
}

TEST(Search, SameLimitsGiveTheSameResult) {
    const Game game = gameAfter("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {});
    const SearchResult a = search(game, {3, 0, nullptr});
    const SearchResult b = search(game, {3, 0, nullptr});
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.pv, b.pv);
    // The principal variation starts with the best move.
    EXPECT_EQ(a.pv.front(), a.best);
}

// The node count follows from the search's rules alone: these figures catch any change
// to ordering, pruning or node counting, including speed work on move generation.
TEST(Search, NodeCountsAreFixed) {
    const struct {
        std::string fen;
        int depth;
        std::string best;
        int score;
        std::uint64_t nodes;
    } cases[] = {
        {std::string(kStartFen), 6, "b1c3", 0, 475984},
        {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", 4, "f1d3", -250, 100789},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, "e2a6", 45, 231063},
    };
    for (const auto& c : cases) {
        // searchPosition has no game history, so repetition plays no part in these counts.
        const SearchResult r = searchPosition(*parseFen(c.fen, nullptr), {c.depth, 0, nullptr});
        EXPECT_EQ(moveText(r.best), c.best) << c.fen;
        EXPECT_EQ(r.score, c.score) << c.fen;
        EXPECT_EQ(r.nodes, c.nodes) << c.fen;
    }
}

// After g1h1 g8h8 h1g1 h8g8 the losing side can repeat: g1h1 meets a position of the
// game two moves back and scores as a draw; without that history it is just lost.
TEST(Search, RepetitionInsideTheTreeIsADraw) {
    const std::string fen = "6k1/8/8/8/8/8/q7/6K1 w - - 0 1";
    const SearchResult repeated = search(gameAfter(fen, {"g1h1", "g8h8", "h1g1", "h8g8"}), {1, 0, nullptr});
    EXPECT_EQ(moveText(repeated.best), "g1h1");
    EXPECT_EQ(repeated.score, 0);
    const SearchResult fresh = search(gameAfter(fen, {}), {1, 0, nullptr});
    // Without the history, white is simply a queen down.
    EXPECT_LT(fresh.score, -500);
}

}  // namespace
}  // namespace chess::rules
