#pragma once

#include <cstdint>

#include "rules/position.h"

namespace chess::rules {

// Leaf count of the legal move tree to the given depth; the position is left as found.
std::uint64_t perft(Position& position, int depth);

}  // namespace chess::rules
