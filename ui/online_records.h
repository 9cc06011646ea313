#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chess {

// The records that online play hands the shell. They hold plain values only, so that online
// play can fill them without the rest of the shell.

// The online game on the board, as online play hands it to the shell.
struct OnlineGameView {
    std::string gameId;
    std::string opponentName;  // display name
    bool youPlayWhite = true;
    std::string resultText;  // empty while the game goes on
    std::string recordText;
    std::string opponentId;  // empty when online play has none

    friend bool operator==(const OnlineGameView&, const OnlineGameView&) = default;
};

// The state of a list that online play fetches.
enum class ListState : std::uint8_t { Loading = 0, Loaded = 1, Failed = 2 };

// One player as the shell shows it.
struct PlayerRow {
    std::string displayName;
    bool you = false;  // the player is the user
    std::string playerId;
    bool online = false;
    std::int32_t wins = 0, losses = 0;  // meaningful only with hasRecord
    bool hasRecord = false;
};

// The players list of the Multiplayer page, rows in the order shown.
struct PlayerRows {
    ListState state = ListState::Loading;
    std::vector<PlayerRow> rows;
    bool hasMore = false;      // another page of players can be fetched
    bool loadingMore = false;  // that page is being fetched
};

// The events of online play that the shell shows as a notice.
enum class NoticeKind : std::uint8_t { Challenge = 0, Accepted = 1, Moved = 2, Declined = 3, GameOver = 4 };

// The notice to show.
struct NoticeView {
    NoticeKind kind = NoticeKind::Challenge;
    std::string name;       // the other player's display name
    bool nameKnown = true;  // false only for a Declined notice without a display name
    std::uint32_t id = 0;   // online play's id, handed back with a pressed button

    friend bool operator==(const NoticeView&, const NoticeView&) = default;
};

}  // namespace chess
