#pragma once

#include <cstdint>

namespace chess {

// The pages of the menu. Main and HowToPlay are the computer's settings and the help; the
// others serve online play and the account.
enum class MenuPage : std::uint8_t {
    Main = 0,
    HowToPlay = 1,
    Multiplayer = 2,
    YourGames = 3,
    Player = 4,
    Incoming = 5,
    Blocked = 6,
    ResignConfirmation = 7,
    GameResult = 8,
    MultiplayerLogIn = 9,
    DeleteAccount = 10,
    Report = 11,
};

// The state of the request that the open online page made.
enum class PageRequestState : std::uint8_t {
    Idle = 0,     // nothing asked
    Waiting = 1,  // a request is out
    ChallengeOpen = 2,
    ChallengeAccepted = 3,
    ChallengeNotAccepted = 4,
    Done = 5,
    Failed = 6,  // the page shows the answer text
};

}  // namespace chess
