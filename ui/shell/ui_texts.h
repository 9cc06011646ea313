#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/shell/online_records.h"

namespace chess {

class HotSeat;

// Templates hold each placeholder once: "{name}" (a display name), "{reason}" (how a game
// was decided), "{won}", "{lost}", "{drawn}" (counts in decimal).

// The text with the first occurrence of the placeholder replaced by the value. An empty
// placeholder is found at the start.
std::string fillPlaceholder(std::string_view text, std::string_view placeholder, std::string_view value);

// The template with {name} filled ("a player without a name" for an empty name) and its
// first byte raised when it is an ASCII lower-case letter.
std::string displayName(std::string_view templateText, std::string_view name);

// The sixteen status line texts; the layout measures them all so that the status area keeps
// its size whatever is shown.
const std::array<std::string_view, 16>& statusTexts();

// The status line: a game end held by the board, then the game's result, then whose move it
// is in an online game, then the local game's turn or "Thinking…".
std::string_view statusText(const HotSeat& board, bool online);

// The result line of a finished online game. Outcome: 1 won, 2 lost, 3 drawn, other values
// ended with no winner known. The reason is used for a draw only.
std::string onlineResultText(std::uint8_t outcome, bool weResigned, bool theyResigned, std::string_view reason,
                             std::string_view opponentName);

// "You {won} – {lost} {name}".
std::string recordText(std::int32_t wins, std::int32_t losses, std::string_view opponentName);

// A player row's label: the name, with " (you)" for the user; "You" for the user without a
// name and "A player without a name" for anyone else without one.
std::string playerLabel(const PlayerRow& row);

// A player row's score badge: "wins/losses" in decimal, or "-/-" without a record or with a
// record of 0/0.
std::string recordScore(const PlayerRow& row);

// Sentences that an online page shows in state Failed, each worded in more than one place.
inline constexpr std::string_view kChallengeNoLongerOpen = "The challenge is no longer open.";
inline constexpr std::string_view kDidNotWork = "That did not work. Try again later.";
inline constexpr std::string_view kReportUnreachable =
    "Zirn Chess could not be reached. Check your connection and try again.";
inline constexpr std::string_view kReportNotSent = "The report could not be sent. Try again later.";

// The how-to-play page, one paragraph each.
inline constexpr std::array<std::string_view, 8> kHowToPlayText = {
    "Tap a piece of the side to play, then a highlighted square.",
    "Tap the piece again to put it back.",
    "A pawn reaching the last rank offers four pieces on the board; tap the one you want.",
    "Drag to turn the board, pinch to zoom.",
    "Undo takes back a move. Flip turns the board to the other side. Reset puts the view back.",
    "Play against the computer from the menu, and choose how strong it is.",
    "While the computer thinks, its half of the board frame pulses and the board ignores taps.",
    "Against the computer, Undo takes back its reply and your move.",
};

struct ReportReason {
    std::string_view label;  // shown on the report page
    std::string_view key;    // sent to the game service
};

inline constexpr std::array<ReportReason, 4> kReportReasons = {{
    {"Offensive name", "offensive_name"},
    {"Harassment", "harassment"},
    {"Cheating", "cheating"},
    {"Something else", "other"},
}};

// The log lines of the account requests LogIn, CreateAccount, CancelLogin and LogOut.
inline constexpr std::array<std::string_view, 4> kAccountRequestLogLines = {
    "ui menu log-in",
    "ui menu create-account",
    "ui menu cancel-login",
    "ui menu log-out",
};

}  // namespace chess
