#pragma once

// One page of the player's events feed, the answer of the long poll GET "/events?after=".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/piece.h"

namespace chess::net {

// One event. Which members matter depends on the kind; the others read as empty, 0 or no value.
struct InboxEvent {
    std::string kind;  // compared as exact bytes; kinds no rule names are kept too
    std::optional<std::int64_t> id;
    std::string challenge;
    std::string game;
    std::string player;  // the other player, from "opponent" when the event has that object
    std::string displayName;
    std::optional<rules::Color> you;  // the signed-in player's colour
    std::optional<rules::Color> by;   // the colour of the side that moved
    std::string move;
    std::int64_t seq = 0;
    std::string result;
    std::string reason;
};

struct InboxEventPage {
    std::vector<InboxEvent> events;  // in the order they are to be applied
    std::int64_t next = 0;           // the cursor for the next request; never negative
    // Why each element of "events" that is no event (it has no string "kind") was left out, in
    // order, for the log: one broken record must not hold the feed at its cursor.
    std::vector<std::string> skipped;
};

// Empty when the answer is unreadable: not one object, no array of objects "events", or no
// non-negative integer "next". Logs nothing, keeps no state.
std::optional<InboxEventPage> parseInboxEvents(std::string_view body);

}  // namespace chess::net
