/*
 * Checks the names, opponent mapping and score tone used by the shell's menus, then which controls
 * are available and what pressing them does on a HotSeat board. The Availability fixture loads a
 * game from a move list and sets the computer's side before each check. Names outside an enum's
 * range are expected to come back empty rather than fail.
 */
#include <gtest/gtest.h>

#include "board/hot_seat.h"
#include "tests/support/board_support.h"
#include "ui/menu/opponent_choice.h"
#include "ui/menu/score_tone.h"
#include "ui/shell/controls.h"
#include "ui/shell/shell_requests.h"

namespace chess {
namespace {

using rules::Color;
using testing::act;
using testing::gameOf;

TEST(ShellVocabulary, NamesOutsideTheirRangeAreEmpty) {
    EXPECT_EQ(controlName(Control(6)), "");
    EXPECT_EQ(strengthName(Strength(3)), "");
    EXPECT_EQ(opponentName(OpponentChoice(3)), "");
    EXPECT_EQ(noticeButtonName(NoticeButton(6)), "");
    EXPECT_EQ(noticeButtonName(NoticeButton::DeclineAndBlock), "Decline and block");
    EXPECT_EQ(controlName(Control::Multiplayer), "Multiplayer");
}

TEST(ShellVocabulary, OpponentChoiceAndColour) {
    // Nobody and out-of-range choices map to no colour, and opponentChoiceOf followed by
    // opponentColour gives back each of the three sides unchanged.
    EXPECT_EQ(opponentColour(OpponentChoice::Nobody), std::nullopt);
    EXPECT_EQ(opponentColour(OpponentChoice(9)), std::nullopt);
    for (auto side : {std::optional<Color>(), std::optional(Color::White), std::optional(Color::Black)})
        EXPECT_EQ(opponentColour(opponentChoiceOf(side)), side);
}

TEST(ShellVocabulary, ScoreTone) {
    // With the last argument false the tone is Even whatever the scores; with true it compares the
    // first score with the second.
    EXPECT_EQ(scoreTone(5, 1, false), ScoreTone::Even);
    EXPECT_EQ(scoreTone(2, 2, true), ScoreTone::Even);
    EXPECT_EQ(scoreTone(1, 2, true), ScoreTone::Behind);
    EXPECT_EQ(scoreTone(3, 2, true), ScoreTone::Ahead);
}

struct Availability : ::testing::Test {
    testing::ScriptedPick pick;
    HotSeat board{&pick, 400, 400};

    void load(const char* moves, std::optional<Color> opponent) {
        board.loadGame(gameOf(moves));
        board.opponentSide = opponent;
    }
};

TEST_F(Availability, UndoNeedsWhatItWouldTakeBack) {
    struct Case {
        const char* moves;
        std::optional<Color> opponent;
        bool available;
    };
    // Undo is only offered when it takes back a move of the player's own. Against Black after
    // e2e4, the computer is to move; after e2e4 e7e5 it takes back the reply and the player's
    // move. With White as the computer, one move is the computer's alone, while three moves leave
    // the player's reply to undo.
    const Case cases[] = {
        {"", std::nullopt, false},
        {"e2e4", std::nullopt, true},
        {"e2e4", Color::Black, false},      // the computer is to move
        {"e2e4 e7e5", Color::Black, true},  // its reply and the player's move
        {"e2e4", Color::White, false},      // only the computer's move is on the board
        {"e2e4 e7e5 d2d4", Color::White, true},
        // Mate on the computer's turn: only the player's mating move to take back.
        {"e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7", Color::Black, true},
    };
    for (const Case& c : cases) {
        load(c.moves, c.opponent);
        EXPECT_EQ(controlAvailable(board, Control::Undo), c.available) << c.moves;
    }
    load("e2e4", std::nullopt);
    // A running animation blocks Undo even when a move is there to take back.
    board.animation.active = true;
    EXPECT_FALSE(controlAvailable(board, Control::Undo));
}

TEST_F(Availability, ResetWaitsForThePromotionAndResignForTheGame) {
    board.loadGame(rules::Game(testing::position("7k/4P3/8/8/8/8/8/K7 w - - 0 1")));
    // The pawn reaching e8 stops the board in PromotionChoice. Reset is refused there, and
    // pressing it returns false and leaves the state as it was.
    act(board, "e7 e8");
    ASSERT_EQ(board.state, HotSeatState::PromotionChoice);
    EXPECT_FALSE(controlAvailable(board, Control::Reset));
    EXPECT_TRUE(controlAvailable(board, Control::Resign));
    EXPECT_FALSE(pressControl(board, Control::Reset));
    EXPECT_EQ(board.state, HotSeatState::PromotionChoice);
    // Once the game has ended, Resign is gone, while Flip, Menu and Multiplayer stay available and
    // an out-of-range control is not.
    board.endGame(GameEnd::Aborted);
    EXPECT_FALSE(controlAvailable(board, Control::Resign));
    for (Control always : {Control::Flip, Control::Menu, Control::Multiplayer})
        EXPECT_TRUE(controlAvailable(board, always));
    EXPECT_FALSE(controlAvailable(board, Control(6)));
}

TEST_F(Availability, PressingSendsTheBoardCommands) {
    load("e2e4", std::nullopt);
    // The first Undo empties the move list, so a second press returns false.
    EXPECT_TRUE(pressControl(board, Control::Undo));
    EXPECT_TRUE(board.game.moves.empty());
    EXPECT_FALSE(pressControl(board, Control::Undo));
    const float yaw = board.orbit.yaw;
    EXPECT_TRUE(pressControl(board, Control::Flip));
    EXPECT_EQ(board.orbit.yaw, yaw + 180);
    // Reset also returns the view to the yaw it had before Flip added 180.
    EXPECT_TRUE(pressControl(board, Control::Reset));
    EXPECT_EQ(board.orbit.yaw, yaw);
    const std::size_t lines = board.traceLines.size();
    // Menu and Multiplayer report success but write nothing to the board's trace, since the
    // shell's owner acts on them.
    EXPECT_TRUE(pressControl(board, Control::Menu));
    EXPECT_TRUE(pressControl(board, Control::Multiplayer));
    EXPECT_EQ(board.traceLines.size(), lines);
}

}  // namespace
}  // namespace chess
