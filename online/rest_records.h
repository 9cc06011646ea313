#pragma once

// The game service's answers to the online client's GET requests, as plain values. Texts are the
// bytes as received (display names without control bytes); ids are opaque texts, an id sent as a
// JSON number kept as its source text. Lists keep the order of the answer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/challenge.h"
#include "rules/piece.h"

namespace chess::net {

struct PlayerRecord {
    int wins = 0;
    int losses = 0;
    int draws = 0;

    friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

// One entry of the players list.
struct Player {
    std::string player;  // never empty
    std::string displayName;
    bool online = false;
    bool you = false;  // this entry is the signed-in player
    std::optional<PlayerRecord> record;
};

struct PlayersPage {
    std::vector<Player> players;
    std::string next;  // the cursor of the following page; empty on the last page
};

struct ChallengeLists {
    std::vector<Challenge> incoming;  // sent to the signed-in player
    std::vector<Challenge> outgoing;  // sent by the signed-in player
};

struct BlockedPlayer {
    std::string player;  // never empty
    std::string displayName;
};

// One game of a games list, seen from the signed-in player.
struct GameSummary {
    std::string game;    // never empty
    std::string player;  // the opponent; may be empty
    std::string displayName;
    rules::Color you = rules::Color::White;
    bool yourTurn = false;  // never set for a game that is not "open"
    std::string status;     // "open" while in play
    std::string result;
    std::string reason;
};

// One game in full, seen from the signed-in player.
struct GameDetail {
    std::string game;  // the id that was asked for
    rules::Color you = rules::Color::White;
    std::string player;  // the opponent
    std::string displayName;
    std::vector<std::string> moves;  // coordinate move texts, as sent
    std::string status;
    std::string result;
    std::string reason;
    std::int64_t seq = 0;  // the service's sequence number; the number of moves when it sent none
};

// The signed-in player's score against one opponent.
struct OpponentRecord {
    std::string player;
    std::string displayName;
    PlayerRecord record;
};

struct RecordSummary {
    PlayerRecord record;  // the signed-in player's totals
    std::vector<OpponentRecord> opponents;
};

}  // namespace chess::net
