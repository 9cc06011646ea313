#pragma once

#include <cstdint>

namespace chess::net {

// The state of a list fetched from the game service.
enum class OnlineListState : std::uint8_t {
    Idle = 0,     // not asked for since the last reset
    Loading = 1,  // asked for, no answer stored yet
    Ready = 2,    // an answer is shown
    Failed = 3,   // the last attempt failed and nothing is shown
};

}  // namespace chess::net
