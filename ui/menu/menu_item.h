#pragma once

#include <cstdint>
#include <string>

#include "ui/menu/score_tone.h"
#include "ui/shell/ui_rect.h"

namespace chess {

// What a chosen menu element does. PlayAgainst to Multiplayer, DeleteAccount and
// DeleteConfirmed are the menu's own; the others belong to online play.
enum class MenuAction : std::uint8_t {
    None = 0,
    PlayAgainst = 1,
    Strength = 2,
    HowToPlay = 3,
    Privacy = 4,
    Close = 5,
    LogIn = 6,
    CreateAccount = 7,
    CancelLogin = 8,
    LogOut = 9,
    Multiplayer = 10,
    Player = 11,
    MorePlayers = 12,
    YourGames = 13,
    Challenge = 14,
    IncomingChallenge = 15,
    OutgoingChallenge = 16,
    OpenGame = 17,
    FinishedGame = 18,
    BlockedPlayer = 19,
    Accept = 20,
    Decline = 21,
    DeclineAndBlock = 22,
    Withdraw = 23,
    Unblock = 24,
    OpenAcceptedGame = 25,
    Resign = 26,
    ResignConfirmed = 27,
    Leave = 28,
    DeleteAccount = 29,
    DeleteConfirmed = 30,
    Report = 31,
    ReportReason = 32,
    SendReport = 33,
    ReportBlock = 34,
};

enum class MenuItemKind : std::uint8_t {
    Heading = 0,
    Choice = 1,  // one of several values; the chosen one is marked
    Row = 2,     // a button across the panel
    Rule = 3,    // a line 1 point high
    Version = 4,
    Paragraph = 5,
    Close = 6,  // the button at the end of every page
};

// One element of the laid-out menu panel. The rectangle is relative to the panel's top-left
// corner, before scrolling.
struct MenuItem {
    MenuItemKind kind = MenuItemKind::Heading;
    UiRect rect;
    std::string label;  // may hold line breaks
    std::string link;   // a second text under a Row's label
    float textSize = 0;
    MenuAction action = MenuAction::None;
    std::int32_t index = 0;  // the position of the thing chosen in its list, or a Choice's value
    bool chosen = false;     // a Choice showing the current value
    bool offline = false;    // the row of a player who is not online
    std::string score;       // a badge at the right of a Row
    ScoreTone scoreTone = ScoreTone::Even;
    bool scoreBelow = false;  // the badge stands under the label
};

}  // namespace chess
