/*
 * Checks the shell's text builders: placeholder filling, names raised to a capital letter, the
 * precedence of the status line, result lines raised from the rules' texts, and the online result
 * and record lines. Each statusText result must also appear in the list statusTexts() returns.
 */
#include "ui/shell/ui_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/hot_seat.h"
#include "rules/game.h"
#include "tests/support/board_support.h"

namespace chess {
namespace {

using rules::Color;
using testing::gameOf;
using testing::position;

// An empty placeholder is found at position 0, so the value goes in front.
TEST(UiTexts, FillPlaceholderReplacesTheFirstOccurrenceOnly) {
    EXPECT_EQ(fillPlaceholder("{x} and {x}", "{x}", "v"), "v and {x}");
    EXPECT_EQ(fillPlaceholder("none here", "{x}", "v"), "none here");
    EXPECT_EQ(fillPlaceholder("text", "", "v"), "vtext");
}

// The first letter is raised only when the name opens the text and starts with an ASCII letter. An
// empty name becomes "a player without a name" and is raised the same way.
TEST(UiTexts, DisplayNameFillsAndRaisesTheFirstLetter) {
    EXPECT_EQ(displayName("{name} moved.", "zoe"), "Zoe moved.");
    EXPECT_EQ(displayName("{name} moved.", ""), "A player without a name moved.");
    EXPECT_EQ(displayName("game over against {name}.", "zoe"), "Game over against zoe.");
    EXPECT_EQ(displayName("{name} moved.", "\xC3\xA9mile"), "\xC3\xA9mile moved.");  // not ASCII: unchanged
    EXPECT_EQ(displayName("", "zoe"), "");
}

// opponent is the side the computer or remote player takes; online selects the "You are ..."
// lines.
struct StatusCase {
    const char* name;
    rules::Game game;
    std::optional<Color> opponent;
    bool online;
    std::string expected;
};

// Checkmate and draws come before the online lines, and those come before "Thinking". Thinking
// shows only when the opponent's side is to move. Online with no side set, the player is White.
TEST(UiTexts, StatusTextFollowsItsPrecedence) {
    const char* stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    const char* bareKings = "7k/8/8/8/8/8/8/K7 w - - 0 1";
    const StatusCase cases[] = {
        {"start", gameOf(""), std::nullopt, false, "White to play"},
        {"black's turn", gameOf("e2e4"), std::nullopt, false, "Black to play"},
        {"computer thinks", gameOf("e2e4"), Color::Black, false, "Thinking\xE2\x80\xA6"},
        {"computer's colour not to move", gameOf(""), Color::Black, false, "White to play"},
        {"checkmate", gameOf("f2f3 e7e5 g2g4 d8h4"), std::nullopt, false, "Black wins by checkmate"},
        {"mate beats online", gameOf("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7"), Color::White, true,
         "White wins by checkmate"},
        {"stalemate", rules::Game(position(stalemate)), std::nullopt, false, "Draw by stalemate"},
        {"bare kings", rules::Game(position(bareKings)), std::nullopt, false, "Draw by insufficient material"},
        {"online, no side set", gameOf(""), std::nullopt, true, "You are White \xE2\x80\x93 your move"},
        {"online as white, their move", gameOf("e2e4"), Color::Black, true, "You are White \xE2\x80\x93 their move"},
        {"online as black, their move", gameOf(""), Color::White, true, "You are Black \xE2\x80\x93 their move"},
        {"online as black, your move", gameOf("e2e4"), Color::White, true, "You are Black \xE2\x80\x93 your move"},
    };
    testing::ScriptedPick pick;
    for (const StatusCase& c : cases) {
        // A fresh board is built from each case's game, so cases do not share state.
        HotSeat board(&pick, c.game, 400, 400);
        board.opponentSide = c.opponent;
        EXPECT_EQ(statusText(board, c.online), c.expected) << c.name;
        const auto& all = statusTexts();
        EXPECT_NE(std::find(all.begin(), all.end(), c.expected), all.end()) << c.name;
    }
}

// A running animation holds back "Thinking" and shows the turn line. A resignation through endGame
// sets gameEnd but leaves game.result Ongoing, and gameEnd's text wins even online.
TEST(UiTexts, AnimationHoldsBackThinkingAndGameEndsComeFirst) {
    testing::ScriptedPick pick;
    HotSeat board(&pick, gameOf("e2e4"), 400, 400);
    board.opponentSide = Color::Black;
    board.animation.active = true;
    EXPECT_EQ(statusText(board, false), "Black to play");
    board.animation.active = false;
    ASSERT_TRUE(board.endGame(GameEnd::WhiteResigned));
    EXPECT_EQ(board.game.result, rules::GameResult::Ongoing);
    EXPECT_EQ(statusText(board, true), "White resigned");
    board.gameEnd = GameEnd::BlackResigned;
    EXPECT_EQ(statusText(board, false), "Black resigned");
    board.gameEnd = GameEnd::Aborted;
    EXPECT_EQ(statusText(board, false), "Game ended");
}

TEST(UiTexts, ResultLinesAreTheRulesTextsRaised) {
    using rules::GameResult;
    testing::ScriptedPick pick;
    HotSeat board(&pick, 400, 400);
    for (GameResult result :
         {GameResult::WhiteWinsByCheckmate, GameResult::BlackWinsByCheckmate, GameResult::Stalemate,
          GameResult::InsufficientMaterial, GameResult::ThreefoldRepetition, GameResult::FiftyMoveRule}) {
        board.game.result = result;
        std::string expected(rules::resultText(result));
        // Raises by ASCII arithmetic, which holds only if the rules' text starts with a lowercase
        // letter.
        expected[0] = char(expected[0] - 'a' + 'A');
        EXPECT_EQ(statusText(board, false), expected);
    }
}

// Outcome 1 is a win, 2 a loss and 3 a draw; any other value gives the generic ended line, even
// with both resign flags set. Wins and losses always say "by checkmate", ignoring the reason, and
// only draws use it. An inserted name is not searched again for placeholders.
TEST(UiTexts, OnlineResultLines) {
    struct Case {
        std::uint8_t outcome;
        bool weResigned, theyResigned;
        const char* reason;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {1, false, true, "", "zoe", "Zoe resigned \xE2\x80\x93 you won"},
        {1, false, false, "ignored", "zoe", "You won against zoe by checkmate"},
        {2, true, false, "", "Max", "You resigned \xE2\x80\x93 Max won"},
        {2, false, false, "", "Max", "You lost against Max by checkmate"},
        {3, false, false, "stalemate", "Max", "Draw against Max by stalemate"},
        {0, false, false, "", "", "The game against a player without a name has ended."},
        {9, true, true, "", "Max", "The game against Max has ended."},
        // A name is never taken for a placeholder.
        {1, false, false, "", "{reason}", "You won against {reason} by checkmate"},
        {3, false, false, "stalemate", "{reason}{name}", "Draw against {reason}{name} by stalemate"},
        {1, false, true, "", "{name}", "{name} resigned \xE2\x80\x93 you won"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onlineResultText(c.outcome, c.weResigned, c.theyResigned, c.reason, c.name), c.expected);
}

// Names are inserted as written: not raised, and not expanded as placeholders.
TEST(UiTexts, RecordLine) {
    EXPECT_EQ(recordText(3, 2, "zoe"), "You 3 \xE2\x80\x93 2 zoe");
    EXPECT_EQ(recordText(0, 11, ""), "You 0 \xE2\x80\x93 11 a player without a name");
    EXPECT_EQ(recordText(1, 0, "{won}{lost}"), "You 1 \xE2\x80\x93 0 {won}{lost}");
}

}  // namespace
}  // namespace chess
