#pragma once

#include <cstdint>

namespace chess {

// How a player's record reads from the user's side.
enum class ScoreTone : std::uint8_t { Ahead = 0, Behind = 1, Even = 2 };

constexpr ScoreTone scoreTone(std::int32_t wins, std::int32_t losses, bool hasRecord) {
    if (!hasRecord || wins == losses) return ScoreTone::Even;
    return wins < losses ? ScoreTone::Behind : ScoreTone::Ahead;
}

}  // namespace chess
