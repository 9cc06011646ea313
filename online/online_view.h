#pragma once

// What the online client publishes: the players list, "your games", the focused game and the
// answer to the last action. A plain value, copied whole by a snapshot.
#include <cstdint>
#include <optional>
#include <vector>

#include "net/challenge.h"
#include "online/online_action.h"
#include "online/online_list_state.h"
#include "online/rest_records.h"

namespace chess::net {

struct OnlineView {
    OnlineListState playersState = OnlineListState::Idle;
    std::vector<Player> players;  // every page loaded so far, in the order received
    bool playersHasMore = false;
    bool playersLoadingMore = false;

    OnlineListState yourGamesState = OnlineListState::Idle;
    std::vector<Challenge> incoming;
    std::vector<Challenge> outgoing;
    std::vector<GameSummary> openGames;
    std::vector<GameSummary> finishedGames;
    std::optional<RecordSummary> record;
    std::vector<BlockedPlayer> blocked;
    // Whether the finished games and the blocked players were ever read since the last reset:
    // "your games" is Ready once the challenges and the open games are read, and an empty list
    // that never loaded must not read as "none".
    bool finishedGamesRead = false;
    bool blockedRead = false;

    OnlineListState gameState = OnlineListState::Idle;
    std::optional<GameDetail> game;
    std::uint32_t gameRevision = 0;  // +1 per fetch of the focused game that ended, and per move added

    ActionResult answer;
    // Every answer since the reader last marked them handled, oldest first, the newest being
    // `answer`: an answer that a later one replaces before the reader looks is not lost.
    std::vector<ActionResult> answers;
    std::uint32_t changes = 0;  // +1 with every change; never reset
};

}  // namespace chess::net
