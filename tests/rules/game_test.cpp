/*
 * Tests the rules-level game record: each move updates its result, undo reopens a finished game,
 * and draws by repetition, the fifty-move rule and insufficient material are declared without
 * being claimed. Positions come from FEN through gameFrom and moves from coordinate text through
 * playAll, so each test lists only a start and its moves. The keys, moves and undos lists grow and
 * shrink together, one key for each position the game has reached.
 */
#include "rules/game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/notation.h"

namespace chess::rules {
namespace {

// A FEN that fails to parse fails the expectation but still yields a game from the start position,
// so the test runs on without dereferencing an empty optional.
Game gameFrom(const std::string& fen) {
    auto p = parseFen(fen, nullptr);
    EXPECT_TRUE(p) << fen;
    return Game(p.value_or(startPosition()));
}

// Stops at the first refused move and does not try the later ones, so a false result means the
// game holds only the moves before that one.
bool playAll(Game& game, const std::vector<std::string>& moves) {
    for (const std::string& m : moves)
        if (!game.playText(m)) return false;
    return true;
}

TEST(Game, StartsOngoingWithOneKey) {
    const Game game;
    EXPECT_EQ(game.result, GameResult::Ongoing);
    EXPECT_EQ(game.legalMoves().count, 20);
    EXPECT_EQ(game.keys.size(), 1u);
    EXPECT_EQ(game.repetitionCount(), 1);
}

// After the mate the game offers no moves, with moves[0] left as kNoMove, and refuses both a
// normal-looking move and malformed text.
TEST(Game, FoolsMateEndsTheGameAndUndoReopensIt) {
    Game game;
    ASSERT_TRUE(playAll(game, {"f2f3", "e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(game.result, GameResult::BlackWinsByCheckmate);
    EXPECT_EQ(winner(game.result), Color::Black);
    EXPECT_EQ(game.legalMoves().count, 0);
    EXPECT_EQ(game.legalMoves().moves[0], kNoMove);
    EXPECT_FALSE(game.playText("a2a3"));
    EXPECT_FALSE(game.playText("zz"));
    ASSERT_TRUE(game.undo());
    EXPECT_EQ(game.result, GameResult::Ongoing);
    EXPECT_EQ(game.current.side, Color::Black);
    // One undo drops one move and one key: four moves and five keys become three and four.
    EXPECT_EQ(game.moves.size(), 3u);
    EXPECT_EQ(game.keys.size(), 4u);
    ASSERT_TRUE(game.undo() && game.undo() && game.undo());
    // Undo on an empty history returns false, and the game is back at the position it started
    // from.
    EXPECT_FALSE(game.undo());
    EXPECT_EQ(game.current, game.initial);
}

TEST(Game, AutomaticDraws) {
    Game repetition;
    // After four plies the knights are home and the start position is seen a second time; the
    // eighth ply brings it a third time, so the seventh still leaves the game ongoing.
    ASSERT_TRUE(playAll(repetition, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"}));
    EXPECT_EQ(repetition.result, GameResult::Ongoing);
    ASSERT_TRUE(repetition.playText("f6g8"));
    EXPECT_EQ(repetition.result, GameResult::ThreefoldRepetition);
    EXPECT_EQ(repetition.repetitionCount(), 3);

    // The halfmove clock stands at 99: a quiet rook move makes it 100 and ends the game, while a
    // pawn move from the copy resets the clock to 0.
    Game fifty = gameFrom("4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80");
    Game reset = fifty;
    ASSERT_TRUE(fifty.playText("a1a2"));
    EXPECT_EQ(fifty.result, GameResult::FiftyMoveRule);
    ASSERT_TRUE(reset.playText("e2e4"));
    EXPECT_EQ(reset.result, GameResult::Ongoing);
    EXPECT_EQ(reset.current.halfmoveClock, 0);

    // A mate on the hundredth half-move is a mate.
    Game mate = gameFrom("7k/8/6K1/8/8/8/8/R7 w - - 99 80");
    ASSERT_TRUE(mate.playText("a1a8"));
    EXPECT_EQ(mate.result, GameResult::WhiteWinsByCheckmate);

    // The king takes the rook, leaving king and bishop against king.
    Game material = gameFrom("4k3/8/8/8/8/8/4r3/4K2B w - - 0 1");
    ASSERT_TRUE(material.playText("e1e2"));
    EXPECT_EQ(material.result, GameResult::InsufficientMaterial);
}

TEST(Game, FinishedFromTheStart) {
    EXPECT_EQ(gameFrom("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1").result, GameResult::Stalemate);
    const Game mated = gameFrom("R6k/8/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(mated.result, GameResult::WhiteWinsByCheckmate);
    EXPECT_EQ(mated.legalMoves().count, 0);
}

TEST(Game, PlayMatchesFromToAndPromotionOnly) {
    Game game = gameFrom("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    // Without a promotion piece the move is refused and nothing is recorded; with a queen it is
    // accepted and stored as a Promotion, though it was given as Normal.
    EXPECT_FALSE(game.play({52, 60, MoveKind::Normal, PieceType::None}));
    EXPECT_TRUE(game.moves.empty());
    ASSERT_TRUE(game.play({52, 60, MoveKind::Normal, PieceType::Queen}));
    EXPECT_EQ(game.moves.back().kind, MoveKind::Promotion);
    EXPECT_EQ(game.current.board[60], (Piece{PieceType::Queen, Color::White}));
    EXPECT_EQ(game.keys.size(), game.moves.size() + 1);
    EXPECT_EQ(game.undos.size(), game.moves.size());
}

TEST(Game, ResultTexts) {
    const std::pair<int, std::string> cases[] = {
        {0, "ongoing"},
        {1, "white wins by checkmate"},
        {2, "black wins by checkmate"},
        {3, "draw by stalemate"},
        {4, "draw by insufficient material"},
        {5, "draw by threefold repetition"},
        {6, "draw by fifty-move rule"},
        {7, "unknown"},
        {255, "unknown"},
    };
    // Values outside the result list give "unknown", and winner returns no colour for draws or
    // unknown values.
    for (const auto& [value, text] : cases) EXPECT_EQ(resultText(GameResult(value)), text);
    EXPECT_EQ(winner(GameResult::WhiteWinsByCheckmate), Color::White);
    EXPECT_FALSE(winner(GameResult::Stalemate));
    EXPECT_FALSE(winner(GameResult(9)));
}

}  // namespace
}  // namespace chess::rules
