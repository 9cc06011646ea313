#pragma once

#include <cstdint>

namespace chess {

// The phases of a pointer's event. Pointer ids are 64-bit; the mouse is pointer 0.
enum class PointerPhase : std::uint8_t { Down = 0, Move = 1, Up = 2, Cancel = 3 };

}  // namespace chess
