/*
 * Tests Opponent, which searches for the side named in HotSeat::opponentSide away from the calling
 * thread and hands a result back only through poll. The tests drive it as a frame loop would: the
 * first poll starts a task and returns nothing, and later polls return the result once the search
 * is done and the board's move animation has ended. A changed position brings a fresh search, and
 * a position that is no longer the opponent's turn drops the task. searchNow runs the same search
 * on the calling thread, and positionKey names a position by its start FEN and move list.
 */
#include "board/opponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "board/hot_seat.h"
#include "tests/support/board_support.h"

namespace chess {
namespace {

using namespace std::chrono_literals;
using rules::Color;
using testing::gameOf;

// Polls as a frame loop would, until a result arrives or the time is up.
std::optional<rules::SearchResult> pollUntilResult(Opponent& opponent, const HotSeat& board,
                                                   std::chrono::milliseconds patience = 10s) {
    // A steady-clock deadline, so changes to the wall clock cannot stretch or cut the wait.
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
        if (auto result = opponent.poll(board)) return result;
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

// Compares by rules::sameMove against every legal move of the current position.
bool isLegal(const HotSeat& board, rules::Move move) {
    for (const rules::Move& legal : board.game.legalMoves())
        if (rules::sameMove(legal, move)) return true;
    return false;
}

struct ComputerBlack : ::testing::Test {
    testing::ScriptedPick pick;
    // After e2e4 Black is to move, and the constructor makes Black the computer's side, so the
    // first poll starts a search.
    HotSeat board{&pick, gameOf("e2e4"), 100, 100};

    ComputerBlack() { board.opponentSide = Color::Black; }
};

TEST_F(ComputerBlack, ResultArrivesThroughPollingOnly) {
    // Depth 3, no time limit and no stop flag, the same field order that LimitsKeepNoStopPointer
    // checks.
    Opponent opponent({3, 0, nullptr});
    EXPECT_FALSE(opponent.hasTask());
    // Even a short search is not answered by the poll that starts it.
    EXPECT_FALSE(opponent.poll(board));
    EXPECT_TRUE(opponent.hasTask());
    const auto result = pollUntilResult(opponent, board);
    ASSERT_TRUE(result);
    EXPECT_FALSE(opponent.hasTask());
    EXPECT_TRUE(result->hasMove);
    EXPECT_EQ(result->depth, 3);
    EXPECT_TRUE(isLegal(board, result->best));
    // The same search on the calling thread gives the same answer.
    const auto now = opponent.searchNow(board);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->best, result->best);
    // Equal node counts as well as moves show that the search gives the same result on either
    // thread.
    EXPECT_EQ(now->nodes, result->nodes);
    board.applySearchResult(*result);
    // The computer's reply makes two moves in the game.
    EXPECT_EQ(board.game.moves.size(), 2u);
    // White to move now: no search starts.
    EXPECT_FALSE(opponent.poll(board));
    EXPECT_FALSE(opponent.hasTask());
}

TEST_F(ComputerBlack, ResultWaitsForTheAnimation) {
    // A fresh game with a 0.3 s animation: White's e2 e4 is still animating when Black's search
    // starts.
    board.loadGame(rules::Game());
    board.animationSeconds = 0.3f;
    board.opponentSide = Color::Black;
    testing::act(board, "e2 e4");
    Opponent opponent({1, 0, nullptr});
    EXPECT_FALSE(opponent.poll(board));
    ASSERT_TRUE(opponent.hasTask());
    std::this_thread::sleep_for(50ms);
    // A depth-1 search is done well within 50 ms, yet no poll over the next 200 ms hands out its
    // result while the move animates.
    EXPECT_FALSE(pollUntilResult(opponent, board, 200ms));
    EXPECT_TRUE(opponent.hasTask());
    // searchNow also answers nothing during the animation.
    EXPECT_FALSE(opponent.searchNow(board));
    // Advancing 0.3 s ends the animation, so the next poll delivers.
    board.update(0.3f);
    EXPECT_TRUE(opponent.poll(board));
}

TEST_F(ComputerBlack, ChangedPositionStopsTheSearchAndStartsANewOne) {
    // Depth 64 with no time limit keeps the search running until it is stopped.
    Opponent opponent({64, 0, nullptr});
    EXPECT_FALSE(opponent.poll(board));
    std::this_thread::sleep_for(20ms);
    // Another game with Black to move, where Black mates at once: its search ends after one
    // iteration, so a result can only come from a fresh search of the new position.
    board.loadGame(gameOf("f2f3 e7e5 g2g4"));
    const auto result = pollUntilResult(opponent, board);
    ASSERT_TRUE(result);
    EXPECT_EQ(rules::moveText(result->best), "d8h4");
    // Depth 1 and the mate d8h4 both belong to the new position.
    EXPECT_EQ(result->depth, 1);
    EXPECT_FALSE(opponent.hasTask());
}

TEST_F(ComputerBlack, SearchForAPositionLeftBehindIsDropped) {
    Opponent opponent({64, 0, nullptr});
    EXPECT_FALSE(opponent.poll(board));
    board.opponentSide.reset();
    // Up to 2000 frames of about 1 ms: polls stay empty while the dropped task winds down, then it
    // is gone.
    for (int frame = 0; frame < 2000 && opponent.hasTask(); ++frame) {
        EXPECT_FALSE(opponent.poll(board));
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(opponent.hasTask());
}

TEST_F(ComputerBlack, SwitchedOffAndBackOnKeepsTheSameSearch) {
    Opponent opponent({64, 0, nullptr});
    EXPECT_FALSE(opponent.poll(board));
    std::this_thread::sleep_for(20ms);
    board.opponentSide.reset();
    opponent.poll(board);  // asks the search to stop
    board.opponentSide = Color::Black;
    // The stop request reached the running search, but the side came back before the result was
    // handled, so the same search still delivers a legal move.
    const auto result = pollUntilResult(opponent, board);
    ASSERT_TRUE(result);
    EXPECT_TRUE(isLegal(board, result->best));
    // Stopped early, below depth 64, and not by time, as timeMs is 0.
    EXPECT_LT(result->depth, 64);
    EXPECT_FALSE(result->stoppedByTime);
}

TEST_F(ComputerBlack, DestroyingDuringAnUnboundedSearchReturnsPromptly) {
    auto opponent = std::make_unique<Opponent>(rules::SearchLimits{64, 0, nullptr});
    EXPECT_FALSE(opponent->poll(board));
    std::this_thread::sleep_for(20ms);
    const auto before = std::chrono::steady_clock::now();
    // The destructor must stop and join the search.
    opponent.reset();
    // Generous: a search that ignored the flag would run for hours.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST_F(ComputerBlack, LimitsKeepNoStopPointer) {
    std::atomic<bool> stop{true};
    // The constructor copies depth and time but not the stop pointer; reading this flag, already
    // true, would halt the search at once.
    Opponent opponent({2, 50, &stop});
    EXPECT_EQ(opponent.limits.stop, nullptr);
    EXPECT_EQ(opponent.limits.depth, 2);
    EXPECT_EQ(opponent.limits.timeMs, 50);
    // The caller's flag is never read: the search reaches its depth.
    const auto result = opponent.searchNow(board);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->depth, 2);
}

TEST(Opponent, SearchNowOnlyForTheOpponentsTurn) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    Opponent opponent({1, 0, nullptr});
    // No computer side is set.
    EXPECT_FALSE(opponent.searchNow(board));
    board.opponentSide = Color::Black;
    // Black is the computer's side, but White is to move.
    EXPECT_FALSE(opponent.searchNow(board));
    EXPECT_FALSE(opponent.poll(board));
    EXPECT_FALSE(opponent.hasTask());
    board.opponentSide = Color::White;
    EXPECT_TRUE(opponent.searchNow(board));
    // Once the game has ended, no side gets a search.
    board.endGame(GameEnd::Aborted);
    EXPECT_FALSE(opponent.searchNow(board));
}

TEST(Opponent, PositionKeyNamesTheRoadToThePosition) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, gameOf("e2e4 e7e5"), 100, 100);
    // The start FEN, then each move in order after a space.
    EXPECT_EQ(Opponent::positionKey(board), std::string(rules::kStartFen) + " e2e4 e7e5");
    HotSeat transposed(&pick, gameOf("g1f3 g8f6 b1c3 b8c6"), 100, 100);
    HotSeat other(&pick, gameOf("b1c3 b8c6 g1f3 g8f6"), 100, 100);
    EXPECT_EQ(transposed.game.current, other.game.current);
    // Both move orders reach one position, yet their keys differ because the key names the moves.
    EXPECT_NE(Opponent::positionKey(transposed), Opponent::positionKey(other));
    HotSeat fresh(&pick, 100, 100);
    // With no moves the key is the start FEN alone.
    EXPECT_EQ(Opponent::positionKey(fresh), rules::kStartFen);
}

}  // namespace
}  // namespace chess
