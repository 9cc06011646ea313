#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/challenge.h"

namespace chess {

// The records that pass between the shell and online play: what the shell asks for, and what
// online play hands the shell to show. They hold plain values only, so that online play can
// fill and read them without the rest of the shell. The shell compares them by the fields it
// shows, so a field that online play adds for itself changes nothing on screen.

enum class OnlineRequestKind : std::uint8_t {
    MorePlayers = 0,
    Challenge = 1,
    Withdraw = 2,
    Accept = 3,
    Decline = 4,
    DeclineAndBlock = 5,
    Unblock = 6,
    OpenGame = 7,
    Resign = 8,
    Leave = 9,
    Report = 10,
};

// What the shell asks of online play. Only a Report fills reason and game.
struct OnlineRequest {
    OnlineRequestKind kind = OnlineRequestKind::MorePlayers;
    std::string id;      // a player, challenge or game id, or empty
    std::string reason;  // a report reason key
    std::string game;    // the game a report is about; may be empty

    friend bool operator==(const OnlineRequest&, const OnlineRequest&) = default;
};

// How online play answered a request. Values above NoAnswer may arrive and are read as
// unknown.
enum class AnswerOutcome : std::uint8_t {
    Done = 0,
    OpenGame = 1,  // an open game with that player exists
    AlreadyChallenged = 2,
    ChallengeOver = 3,
    TooMany = 4,
    Failed = 5,
    AlreadyReported = 6,
    NoAnswer = 7,  // the server did not answer
};

struct OnlineAnswer {
    OnlineRequestKind kind = OnlineRequestKind::MorePlayers;  // the request answered
    AnswerOutcome outcome = AnswerOutcome::Done;
    std::string id;  // online play's own; the shell ignores it
};

// The online game on the board.
struct OnlineGameView {
    std::string gameId;
    std::string opponentName;  // display name
    bool youPlayWhite = true;
    std::string resultText;  // empty while the game goes on
    std::string recordText;
    std::string opponentId;  // empty when online play has none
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

// One game, with its result from the player's side.
struct GameRow {
    static constexpr std::uint8_t kInPlay = 0, kWon = 1, kLost = 2, kDrawn = 3, kEnded = 4;  // ended otherwise

    std::string gameId;
    std::string opponentId;
    std::string opponentName;  // display name
    bool yourMove = false;
    std::uint8_t result = kInPlay;
};

// The your-games data: challenges, games, the player's record and the blocked players.
struct OnlinePanel {
    struct Record {
        std::int32_t wins = 0, losses = 0, draws = 0;
        bool present = false;
    };

    ListState state = ListState::Loading;
    std::vector<net::Challenge> incoming;  // challenges other players sent the user
    std::vector<net::Challenge> outgoing;  // challenges the user sent
    std::vector<GameRow> openGames;
    std::vector<GameRow> finishedGames;
    Record record;
    std::vector<PlayerRow> blocked;
};

// The events of online play that the shell shows as a notice: the first five come from the
// events feed; the last two tell the player of a failure of their own that would otherwise
// pass unseen (a move that never reached the server, a session that ended during a game).
enum class NoticeKind : std::uint8_t {
    Challenge = 0,
    Accepted = 1,
    Moved = 2,
    Declined = 3,
    GameOver = 4,
    MoveNotSent = 5,
    LoggedOut = 6,
};

// The notice to show.
struct NoticeView {
    NoticeKind kind = NoticeKind::Challenge;
    std::string name;       // the other player's display name
    bool nameKnown = true;  // false only for a Declined notice without a display name
    std::uint32_t id = 0;   // online play's id, handed back with a pressed button
};

}  // namespace chess
