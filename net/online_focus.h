#pragma once

#include <cstdint>

namespace chess::net {

// What the online client keeps fresh. With Game, the id of that game goes along.
enum class OnlineFocus : std::uint8_t { None = 0, Players = 1, YourGames = 2, Game = 3 };

}  // namespace chess::net
