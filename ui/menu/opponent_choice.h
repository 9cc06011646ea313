#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/piece.h"
#include "rules/search.h"

namespace chess {

// The side the computer plays, as the menu offers it.
enum class OpponentChoice : std::uint8_t { Nobody = 0, White = 1, Black = 2 };

// "Nobody", "White", "Black"; empty for other values.
std::string_view opponentName(OpponentChoice choice);
// Nobody (and any other value) gives no colour.
std::optional<rules::Color> opponentColour(OpponentChoice choice);
OpponentChoice opponentChoiceOf(std::optional<rules::Color> side);

// How strong the computer plays.
enum class Strength : std::uint8_t { Gentle = 0, Steady = 1, Strong = 2 };

// "Gentle", "Steady", "Strong"; empty for other values.
std::string_view strengthName(Strength strength);
// Depth 2, 4, 6 with 1000, 1000, 2000 ms; any other value depth 4 without a time limit.
// Never with a stop flag.
rules::SearchLimits searchLimitsFor(Strength strength);

}  // namespace chess
