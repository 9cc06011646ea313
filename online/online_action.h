#pragma once

// The player's online actions: what the main thread queues on the online client, and the answer
// the client publishes for each.
#include <cstdint>
#include <string>

namespace chess::net {

enum class OnlineActionKind : std::uint8_t {
    None = 0,
    Challenge = 1,
    Withdraw = 2,
    Accept = 3,
    Decline = 4,
    DeclineAndBlock = 5,
    Unblock = 6,
    Move = 7,
    Resign = 8,
    Report = 9,
};

// The action's name in log lines and in the request log; "?" for any other value.
const char* onlineActionName(OnlineActionKind kind);

struct OnlineAction {
    OnlineActionKind kind = OnlineActionKind::None;
    std::string id;         // the player, challenge or game the action is about
    std::string text;       // the move text (Move) or the reason (Report)
    std::uint64_t seq = 0;  // the game's sequence number the move follows (Move)
    bool block = false;     // decline and block the sender (DeclineAndBlock)
    std::string extra;      // the game of a report; may be empty
};

struct ActionResult {
    OnlineActionKind kind = OnlineActionKind::None;
    int status = 0;                  // 0: no answer; -1: not sent for want of a token; 401 also after a failed renewal
    std::string error;               // the answer's "error" code
    std::string game;                // the game the answer is about
    std::string challenge;           // the answer's "challenge" id
    std::string player;              // the player challenged or reported
    std::uint32_t seq = 0;           // 0 while no answer was stored, then 1, 2, 3 … per sign-in
    std::uint32_t gameRevision = 0;  // the view's gameRevision when the answer was stored
};

}  // namespace chess::net
