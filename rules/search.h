#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "rules/game.h"
#include "rules/move.h"
#include "rules/position.h"

namespace chess::rules {

struct SearchLimits {
    int depth = 1;   // clamped to 1..64
    int timeMs = 0;  // 0 or less: no time limit
    const std::atomic<bool>* stop = nullptr;
};

struct SearchResult {
    Move best{};
    bool hasMove = false;
    int score = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
    bool stoppedByTime = false;
    double elapsedMs = 0.0;
    std::vector<Move> pv;
};

using SearchProgress = std::function<void(const SearchResult&)>;

// Iterative-deepening alpha-beta over the game's current position; the game is only read.
SearchResult search(const Game& game, const SearchLimits& limits, const SearchProgress& progress = {});
SearchResult searchPosition(const Position& position, const SearchLimits& limits, const SearchProgress& progress = {});

}  // namespace chess::rules
