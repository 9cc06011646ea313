/*
 * Drives HotSeat through clicks, keys, remote moves and engine results, then checks the trace
 * lines it writes and the state it ends in. Each trace line names the event and either its outcome
 * or why it was ignored, so the expected lines spell out the refusal rules. The Clicks suite runs
 * one table of scripted cases on a 1280 by 960 board. The other tests cover promotion fields,
 * target lists, a computer or remote opponent, undo across those, ending and loading games, the
 * engine line format and echoing.
 */
#include "board/hot_seat.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/board_support.h"

namespace chess {
namespace {

using rules::Color;
using testing::act;
using testing::gameOf;
using testing::linesSince;
using testing::position;
using Lines = std::vector<std::string>;

// White pawn on e7 with e8 free: its single target, e8, opens the promotion choice.
constexpr std::string_view kWhitePromotes = "7k/4P3/8/8/8/8/P7/K7 w - - 0 1";
// The same for Black: a pawn on e2 promoting on e1.
constexpr std::string_view kBlackPromotes = "k7/p7/8/8/8/8/4p3/7K b - - 0 1";
// Black to move first, so that a move can stand before White's promotion.
constexpr std::string_view kBlackThenWhitePromotes = "k7/4P3/8/8/8/8/8/7K b - - 0 1";

// One scripted case. As the expected lines show, the script holds square names to click, off for a
// click beside the board and key: entries for key presses. lines is the whole expected trace and
// state the final HotSeatState.
struct ClickCase {
    std::string_view name;
    std::string_view fen;
    std::string_view script;
    Lines lines;
    HotSeatState state;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class Clicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Clicks, WriteTheirTraceLines) {
    const ClickCase& c = GetParam();
    testing::ScriptedPick pick;
    HotSeat board(&pick, position(c.fen), 1280, 960);
    act(board, c.script);
    EXPECT_EQ(board.traceLines, c.lines);
    // States are compared through stateName so that a mismatch prints readable names.
    EXPECT_EQ(stateName(board.state), stateName(c.state));
}

// Rules fixed by the table: clicking the selected piece or pressing Esc deselects, an illegal
// target keeps the selection, and a piece without moves can still be selected. In White's choice,
// e8, e7, e6 and e5 give q, r, b and n, and keys N and R choose directly. Black's choice runs up
// from e1. A click elsewhere or Esc cancels back to PieceSelected, and undo during a choice
// cancels it first. After mate every click is ignored, and undo returns to Idle.
const ClickCase kClickCases[] = {
    {"Opening", rules::kStartFen, "e2 e4", {"select e2 2 moves", "move e2e4 ongoing turn black"}, HotSeatState::Idle},
    {"Refusals",
     rules::kStartFen,
     "e7 e3 off",
     {"ignore opponent-piece e7", "ignore empty-square e3", "ignore no-square"},
     HotSeatState::Idle},
    {"SelectionMoves",
     rules::kStartFen,
     "e2 d2",
     {"select e2 2 moves", "select d2 2 moves"},
     HotSeatState::PieceSelected},
    {"Deselect", rules::kStartFen, "e2 e2", {"select e2 2 moves", "deselect e2"}, HotSeatState::Idle},
    {"DeselectByEsc", rules::kStartFen, "e2 key:Esc", {"select e2 2 moves", "deselect e2"}, HotSeatState::Idle},
    {"IllegalTargetKeepsSelection",
     rules::kStartFen,
     "e2 e5 off",
     {"select e2 2 moves", "ignore illegal-target e5", "ignore no-square"},
     HotSeatState::PieceSelected},
    {"PieceWithoutMoves", rules::kStartFen, "a1", {"select a1 0 moves"}, HotSeatState::PieceSelected},
    {"PromotionQueenByClick",
     kWhitePromotes,
     "e7 e8 e8",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 q", "move e7e8q ongoing turn black"},
     HotSeatState::Idle},
    {"PromotionRookByClick",
     kWhitePromotes,
     "e7 e8 e7",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 r", "move e7e8r ongoing turn black"},
     HotSeatState::Idle},
    {"PromotionBishopByClick",
     kWhitePromotes,
     "e7 e8 e6",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 b", "move e7e8b ongoing turn black"},
     HotSeatState::Idle},
    {"PromotionKnightByClick",
     kWhitePromotes,
     "e7 e8 e5",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 n", "move e7e8n ongoing turn black"},
     HotSeatState::Idle},
    {"PromotionByKeys",
     kWhitePromotes,
     "e7 e8 key:N",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 n", "move e7e8n ongoing turn black"},
     HotSeatState::Idle},
    {"PromotionRookByKey",
     kWhitePromotes,
     "e7 e8 key:R",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 r", "move e7e8r ongoing turn black"},
     HotSeatState::Idle},
    {"PromotionCancelledByClick",
     kWhitePromotes,
     "e7 e8 a1",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 cancelled"},
     HotSeatState::PieceSelected},
    {"PromotionCancelledBeside",
     kWhitePromotes,
     "e7 e8 off e8 key:Esc",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 cancelled", "promotion e8 open",
      "promotion e8 cancelled"},
     HotSeatState::PieceSelected},
    {"BlackPromotionChoiceSquares",
     kBlackPromotes,
     "e2 e1 e4",
     {"select e2 1 moves", "promotion e1 open", "promotion e1 n", "move e2e1n ongoing turn white"},
     HotSeatState::Idle},
    {"BlackPromotionRookOnE2",
     kBlackPromotes,
     "e2 e1 e2",
     {"select e2 1 moves", "promotion e1 open", "promotion e1 r", "move e2e1r ongoing turn white"},
     HotSeatState::Idle},
    {"FoolsMate",
     rules::kStartFen,
     "f2 f3 e7 e5 g2 g4 d8 h4 a2 off",
     {"select f2 2 moves", "move f2f3 ongoing turn black", "select e7 2 moves", "move e7e5 ongoing turn white",
      "select g2 2 moves", "move g2g4 ongoing turn black", "select d8 4 moves",
      "move d8h4 black wins by checkmate turn white", "game-over black wins by checkmate", "ignore game-over",
      "ignore game-over"},
     HotSeatState::GameOver},
    {"UndoWithoutHistory", rules::kStartFen, "key:U", {"ignore no-history"}, HotSeatState::Idle},
    {"UndoOnePly",
     rules::kStartFen,
     "e2 e4 g8 key:U",
     {"select e2 2 moves", "move e2e4 ongoing turn black", "select g8 2 moves", "undo e2e4 turn white"},
     HotSeatState::Idle},
    {"UndoInPromotionWithoutHistory",
     kWhitePromotes,
     "e7 e8 key:U",
     {"select e7 1 moves", "promotion e8 open", "promotion e8 cancelled", "ignore no-history"},
     HotSeatState::PieceSelected},
    {"UndoInPromotion",
     kBlackThenWhitePromotes,
     "a8 a7 e7 e8 key:U",
     {"select a8 3 moves", "move a8a7 ongoing turn white", "select e7 1 moves", "promotion e8 open",
      "promotion e8 cancelled", "undo a8a7 turn black"},
     HotSeatState::Idle},
    {"UndoAfterMate",
     rules::kStartFen,
     "f2 f3 e7 e5 g2 g4 d8 h4 key:U d1",
     {"select f2 2 moves", "move f2f3 ongoing turn black", "select e7 2 moves", "move e7e5 ongoing turn white",
      "select g2 2 moves", "move g2g4 ongoing turn black", "select d8 4 moves",
      "move d8h4 black wins by checkmate turn white", "game-over black wins by checkmate", "undo d8h4 turn black",
      "ignore opponent-piece d1"},
     HotSeatState::Idle},
    {"ViewKeysWriteNothing",
     rules::kStartFen,
     "key:F key:R key:Q key:B key:N key:Esc key:CtrlQ",
     {},
     HotSeatState::Idle},
};

// Each case's name becomes its test name, so names must be unique and valid gtest parameter names.
INSTANTIATE_TEST_SUITE_P(HotSeat, Clicks, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// During the choice the pawn on e7 (52) stays selected while promotionFrom and promotionTo hold 52
// and e8 (60). Cancelling with a click on a1 resets both to -1 but keeps the selection and its
// single target.
TEST(HotSeat, PromotionChoiceShowsItsSquaresAndKeepsThePawnSelected) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, position(kWhitePromotes), 100, 100);
    act(board, "e7 e8");
    EXPECT_EQ(board.state, HotSeatState::PromotionChoice);
    EXPECT_EQ(board.selected, 52);
    EXPECT_EQ(board.promotionFrom, 52);
    EXPECT_EQ(board.promotionTo, 60);
    act(board, "a1");
    EXPECT_EQ(board.selected, 52);
    EXPECT_EQ(board.promotionFrom, -1);
    EXPECT_EQ(board.promotionTo, -1);
    EXPECT_EQ(board.targets, (std::vector<int>{60}));
    // For file 4 with true, choiceSquares gives e1, e2, e3 and e4, the column Black's choice uses
    // in the table.
    EXPECT_EQ(choiceSquares(4, true), (std::array<int, 4>{4, 12, 20, 28}));
}

// Targets are listed in ascending index order. The en passant square d6 (43) counts as a capture
// even though it is empty.
TEST(HotSeat, TargetsAreSortedAndCapturesIncludeEnPassant) {
    testing::ScriptedPick pick;
    // White pawn e5 may take d6 en passant or go to e6; the knight on c3 reaches a piece on d5.
    HotSeat board(&pick, position("4k3/8/8/3pP3/3p4/2N5/8/4K3 w - d6 0 1"), 100, 100);
    act(board, "e5");
    EXPECT_EQ(board.targets, (std::vector<int>{43, 44}));  // d6, e6
    EXPECT_EQ(board.captures, (std::vector<int>{43}));
    act(board, "c3");
    // The knight on c3 (18) reaches b1, d1, a2, e2, a4, e4, b5 and d5; only d5 (35) holds a black
    // piece, so it is the only capture.
    EXPECT_EQ(board.targets, (std::vector<int>{1, 3, 8, 12, 24, 28, 33, 35}));
    EXPECT_EQ(board.captures, (std::vector<int>{35}));
}

// With the computer on Black, undo is refused while the computer is to move. Applying its result
// writes the engine line, then plays the move through the same select and move steps as a click.
// An undo on White's turn takes back two plies, the computer's and White's, so the human is to
// move again. With nothing left, undo reports no-history.
TEST(HotSeat, ComputerSideUndoAndThinking) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    board.opponentSide = Color::Black;
    act(board, "e2 e4");
    EXPECT_TRUE(board.opponentToMove());
    // linesSince returns only the lines written after this count.
    std::size_t mark = board.traceLines.size();
    act(board, "key:U");
    EXPECT_EQ(linesSince(board, mark), Lines{"ignore thinking"});

    rules::SearchResult result;
    result.best = testing::move(board, "e7e5");
    result.hasMove = true;
    result.score = 35;
    result.depth = 4;
    result.nodes = 12345;
    result.elapsedMs = 250.0;
    mark = board.traceLines.size();
    board.applySearchResult(result);
    act(board, "key:U");
    EXPECT_EQ(linesSince(board, mark),
              (Lines{"engine e7e5 score cp 35 depth 4 nodes 12345 250.0ms", "select e7 2 moves",
                     "move e7e5 ongoing turn white", "undo e7e5 turn black", "undo e2e4 turn white"}));
    EXPECT_EQ(board.game.current.side, Color::White);
    mark = board.traceLines.size();
    act(board, "key:U");
    EXPECT_EQ(linesSince(board, mark), Lines{"ignore no-history"});
}

// After a finished game the player at the board gets back to their own turn.
TEST(HotSeat, ComputerSideUndoAfterGameOver) {
    struct Case {
        std::string_view moves;
        Color computer;
        Lines lines;
    };
    // After a game over, undo keeps taking back plies until the side to move is not the
    // computer's. Scholar's mate leaves Black to move: with Black as the computer one ply returns
    // White's turn, while with White as the computer a second ply is needed. Fool's mate mirrors
    // this.
    const Case cases[] = {
        {"e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", Color::Black, {"undo h5f7 turn white"}},
        {"e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", Color::White, {"undo h5f7 turn white", "undo g8f6 turn black"}},
        {"f2f3 e7e5 g2g4 d8h4", Color::Black, {"undo d8h4 turn black", "undo g2g4 turn white"}},
        {"f2f3 e7e5 g2g4 d8h4", Color::White, {"undo d8h4 turn black"}},
    };
    for (const Case& c : cases) {
        testing::ScriptedPick pick;
        HotSeat board(&pick, gameOf(c.moves), 100, 100);
        // gameOf replays the moves, and the mating move leaves the board in GameOver before the
        // test starts.
        ASSERT_EQ(board.state, HotSeatState::GameOver);
        board.opponentSide = c.computer;
        const std::size_t mark = board.traceLines.size();
        act(board, "key:U");
        EXPECT_EQ(linesSince(board, mark), c.lines) << c.moves;
        EXPECT_NE(board.game.current.side, c.computer);
        EXPECT_EQ(board.state, HotSeatState::Idle);
    }
}

// Only the first endGame counts: it returns true and records its end. A second call returns false,
// writes ignore game-over and leaves gameEnd at WhiteResigned.
TEST(HotSeat, EndGameOnceThenRefused) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    EXPECT_TRUE(board.endGame(GameEnd::WhiteResigned));
    EXPECT_FALSE(board.endGame(GameEnd::Aborted));
    EXPECT_EQ(board.traceLines, (Lines{"game-over white resigned", "ignore game-over"}));
    EXPECT_EQ(board.state, HotSeatState::GameOver);
    EXPECT_EQ(board.gameEnd, GameEnd::WhiteResigned);
    // An undo takes the move back but the resignation stands.
    act(board, "key:U e2");
    // Lines from index 2 onward: with no moves, undo reports no-history, and the click on e2 is
    // still refused because the resignation keeps the state GameOver.
    EXPECT_EQ(linesSince(board, 2), (Lines{"ignore no-history", "ignore game-over"}));
}

// Ending during a promotion choice writes the cancellation before the game-over line and clears
// the selection and its targets.
TEST(HotSeat, EndGameCancelsAPromotionChoice) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, position(kWhitePromotes), 100, 100);
    act(board, "e7 e8");
    EXPECT_TRUE(board.endGame(GameEnd::Aborted));
    EXPECT_EQ(linesSince(board, 2), (Lines{"promotion e8 cancelled", "game-over aborted"}));
    EXPECT_EQ(board.selected, -1);
    EXPECT_TRUE(board.targets.empty());
    EXPECT_FALSE(board.opponentToMove());
}

// An explicit end outlasts undo, unlike a checkmate: the move goes back but the state remains
// GameOver.
TEST(HotSeat, EndGameStandsThroughUndo) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, gameOf("e2e4"), 100, 100);
    board.endGame(GameEnd::BlackResigned);
    act(board, "key:U");
    EXPECT_EQ(board.traceLines.back(), "undo e2e4 turn white");
    EXPECT_EQ(board.state, HotSeatState::GameOver);
}

// Before the load the board has a running animation, a held press, an ended game and thinking
// time. loadGame clears all of them, writes one line with the move count and returns to Idle.
TEST(HotSeat, LoadGameReplacesTheGameAndClearsTheEnd) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    board.animationSeconds = 0.3f;
    act(board, "e2 e4");
    board.pointerPressed(3, 4);
    board.endGame(GameEnd::Aborted);
    board.thinkingSeconds = 2;
    const std::size_t mark = board.traceLines.size();
    board.loadGame(gameOf("e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5"));
    EXPECT_EQ(linesSince(board, mark), Lines{"game loaded 12 moves"});
    EXPECT_FALSE(board.gameEnd);
    EXPECT_FALSE(board.animation.active);
    EXPECT_FALSE(board.pressed);
    EXPECT_EQ(board.pressedSquare, -1);
    EXPECT_EQ(board.thinkingSeconds, 0);
    EXPECT_EQ(board.state, HotSeatState::Idle);

    board.loadGame(gameOf("f2f3 e7e5 g2g4 d8h4"));
    // Loading a game that ends in mate adds the game-over line after the load line and enters
    // GameOver; mark + 1 skips the earlier load line.
    EXPECT_EQ(linesSince(board, mark + 1), (Lines{"game loaded 4 moves", "game-over black wins by checkmate"}));
    EXPECT_EQ(board.state, HotSeatState::GameOver);
}

// A remote move is refused while the side to move is not the opponent side, and nothing is played.
// Once Black is the opponent, the move is logged as remote and replayed through the click steps,
// including the promotion choice for the named piece.
TEST(HotSeat, RemoteMoves) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, position(kBlackPromotes), 100, 100);
    EXPECT_FALSE(board.applyRemoteMove(testing::move(board, "e2e1q")));
    EXPECT_EQ(board.traceLines, Lines{"ignore not-opponent-turn"});
    EXPECT_TRUE(board.game.moves.empty());

    board.opponentSide = Color::Black;
    EXPECT_TRUE(board.applyRemoteMove(testing::move(board, "e2e1n")));
    EXPECT_EQ(linesSince(board, 1), (Lines{"remote e2e1n", "select e2 1 moves", "promotion e1 open", "promotion e1 n",
                                           "move e2e1n ongoing turn white"}));
}

// When the replayed clicks reject a remote move, the selection is dropped, false is returned and
// the one recorded move stays as it was.
TEST(HotSeat, RemoteMoveThatIsNotLegalLeavesTheBoard) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, gameOf("e2e4"), 100, 100);
    board.opponentSide = Color::Black;
    // From e7 (52) to e4 (28), three ranks for a pawn, which is not among its targets.
    const rules::Move jump{52, 28, rules::MoveKind::Normal, rules::PieceType::None};  // e7e4
    EXPECT_FALSE(board.applyRemoteMove(jump));
    EXPECT_EQ(board.traceLines, (Lines{"remote e7e4", "select e7 2 moves", "ignore illegal-target e4", "deselect e7"}));
    EXPECT_EQ(board.state, HotSeatState::Idle);
    EXPECT_EQ(board.game.moves.size(), 1u);

    // A pawn reaching the last rank without naming a piece is no move either.
    HotSeat promoting(&pick, position(kBlackPromotes), 100, 100);
    promoting.opponentSide = Color::Black;
    // A promotion kind with PieceType::None opens the choice, cancels it and deselects the pawn.
    EXPECT_FALSE(promoting.applyRemoteMove({12, 4, rules::MoveKind::Promotion, rules::PieceType::None}));
    EXPECT_EQ(promoting.traceLines, (Lines{"remote e2e1", "select e2 1 moves", "promotion e1 open",
                                           "promotion e1 cancelled", "deselect e2"}));
    EXPECT_EQ(promoting.state, HotSeatState::Idle);
}

// While the human move slides, a remote move, an engine result and undo are all refused with
// ignore animating. Once the 0.3 seconds pass, the same remote move is accepted.
TEST(HotSeat, RemoteMoveAndEngineResultWaitForTheAnimation) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    board.animationSeconds = 0.3f;
    board.opponentSide = Color::Black;
    act(board, "e2 e4");
    rules::SearchResult result;
    result.best = testing::move(board, "e7e5");
    result.hasMove = true;
    EXPECT_FALSE(board.applyRemoteMove(result.best));
    board.applySearchResult(result);
    act(board, "key:U");
    EXPECT_EQ(linesSince(board, 2), (Lines{"ignore animating", "ignore animating", "ignore animating"}));
    board.update(0.3f);
    EXPECT_TRUE(board.applyRemoteMove(result.best));
}

// Engine line format: 29999 prints as mate 1 and -29998 as mate -1, while 29871 still prints as
// cp. Elapsed time has one decimal, so 1.26 becomes 1.3 and 0.04 becomes 0.0. Node counts beyond
// 32 bits print in full, and stoppedByTime appends stopped-by-time.
TEST(HotSeat, EngineLines) {
    struct Case {
        int score;
        int depth;
        std::uint64_t nodes;
        double ms;
        bool stoppedByTime;
        std::string_view line;
    };
    const Case cases[] = {
        {35, 4, 12345, 250.0, false, "engine e7e5 score cp 35 depth 4 nodes 12345 250.0ms"},
        {-20, 1, 21, 0.04, false, "engine e7e5 score cp -20 depth 1 nodes 21 0.0ms"},
        {29999, 1, 40, 1.26, false, "engine e7e5 score mate 1 depth 1 nodes 40 1.3ms"},
        {-29998, 2, 900, 12.0, false, "engine e7e5 score mate -1 depth 2 nodes 900 12.0ms"},
        {29871, 9, 5, 1.0, false, "engine e7e5 score cp 29871 depth 9 nodes 5 1.0ms"},
        {12, 7, 4000000000ull, 1000.3, true,
         "engine e7e5 score cp 12 depth 7 nodes 4000000000 1000.3ms stopped-by-time"},
        {0, 0, 64, 3.0, false, "engine e7e5 score cp 0 depth 0 nodes 64 3.0ms"},
    };
    for (const Case& c : cases) {
        testing::ScriptedPick pick;
        HotSeat board(&pick, gameOf("e2e4"), 100, 100);
        board.opponentSide = Color::Black;
        rules::SearchResult result;
        result.best = testing::move(board, "e7e5");
        result.hasMove = true;
        result.score = c.score;
        result.depth = c.depth;
        result.nodes = c.nodes;
        result.elapsedMs = c.ms;
        result.stoppedByTime = c.stoppedByTime;
        board.applySearchResult(result);
        ASSERT_FALSE(board.traceLines.empty());
        // A board built by gameOf starts with no trace lines, so the engine line comes first.
        EXPECT_EQ(board.traceLines.front(), c.line);
        // Two moves are recorded: e2e4 from gameOf and the engine's reply.
        EXPECT_EQ(board.game.moves.size(), 2u);
    }
}

// Both refusals carry the same reason: a result that arrives on White's turn, and a result without
// a move on the computer's turn.
TEST(HotSeat, EngineResultRefusedOutOfTurnOrWithoutMove) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    board.opponentSide = Color::Black;
    rules::SearchResult result;
    result.best = testing::move(board, "e2e4");
    result.hasMove = true;
    board.applySearchResult(result);  // White to move: not the computer's turn
    act(board, "e2 e4");
    board.applySearchResult(rules::SearchResult{});  // no move
    EXPECT_EQ(board.traceLines, (Lines{"ignore not-opponent-turn", "select e2 2 moves", "move e2e4 ongoing turn black",
                                       "ignore not-opponent-turn"}));
}

// A position that is already over enters GameOver at construction and still records the game-over
// line, even with no echo stream set.
TEST(HotSeat, ConstructedOverIsGameOverWithoutEcho) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, position("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"), 100, 100);
    EXPECT_EQ(board.state, HotSeatState::GameOver);
    EXPECT_EQ(board.traceLines, Lines{"game-over black wins by checkmate"});
    HotSeat stalemate(&pick, position("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), 100, 100);
    EXPECT_EQ(stalemate.traceLines, Lines{"game-over draw by stalemate"});
}

// Every line goes to the echo stream with a hot-seat: prefix and a newline, and is also kept in
// traceLines. The last click on e4 hits White's pawn while Black is to move.
TEST(HotSeat, EchoWritesEveryLineWithPrefix) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    std::ostringstream out;
    board.echo = &out;
    act(board, "e2 e4 e4");
    EXPECT_EQ(out.str(),
              "hot-seat: select e2 2 moves\nhot-seat: move e2e4 ongoing turn black\n"
              "hot-seat: ignore opponent-piece e4\n");
    EXPECT_EQ(board.traceLines.size(), 3u);
}

// Command keys change the view or request quit without writing any trace line. F turns the yaw by
// 180 and marks the angle as moved, and a key value with no command does nothing.
TEST(HotSeat, QuitAndTurnCommands) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 1280, 960);
    const float yaw = board.orbit.yaw;
    board.command(Key::F);
    EXPECT_EQ(board.orbit.yaw, yaw + 180);
    EXPECT_TRUE(board.angleMoved);
    EXPECT_FALSE(board.quitRequested);
    board.command(Key::CtrlQ);
    EXPECT_TRUE(board.quitRequested);
    board.command(Key(200));  // not a command
    EXPECT_TRUE(board.traceLines.empty());
}

// Indices outside 0 to 63 are treated like a click beside the board.
TEST(HotSeat, ClicksOutsideTheBoardRangeCountAsBeside) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, 100, 100);
    board.clickSquare(64);
    board.clickSquare(-7);
    EXPECT_EQ(board.traceLines, (Lines{"ignore no-square", "ignore no-square"}));
}

// These are the texts that trace lines use, as in game-over white resigned.
TEST(HotSeat, NamesOfStatesAndEnds) {
    EXPECT_EQ(stateName(HotSeatState::Idle), "Idle");
    EXPECT_EQ(stateName(HotSeatState::PieceSelected), "PieceSelected");
    EXPECT_EQ(stateName(HotSeatState::PromotionChoice), "PromotionChoice");
    EXPECT_EQ(stateName(HotSeatState::GameOver), "GameOver");
    EXPECT_EQ(gameEndText(GameEnd::WhiteResigned), "white resigned");
    EXPECT_EQ(gameEndText(GameEnd::BlackResigned), "black resigned");
    EXPECT_EQ(gameEndText(GameEnd::Aborted), "aborted");
}

}  // namespace
}  // namespace chess
