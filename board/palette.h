#pragma once

#include <array>
#include <cstdint>

namespace chess {

// The game's colours, 0xRRGGBB display values, shared by the board and the shell.
inline constexpr std::uint32_t kCream = 0xE6D3B0;        // light squares; light text, the panel, the notice body
inline constexpr std::uint32_t kSand = 0xD8BA8C;         // White's side marker; controls, rows and buttons at rest
inline constexpr std::uint32_t kPressed = 0xB99A6B;      // anything pressed
inline constexpr std::uint32_t kDisabled = 0x706557;     // an unavailable control
inline constexpr std::uint32_t kBrown = 0x6B4A32;        // dark squares; edges, rings, headings, chosen buttons
inline constexpr std::uint32_t kInk = 0x3B2B22;          // Black's side marker; dark text
inline constexpr std::uint32_t kDisabledInk = 0x312C2C;  // the label of an unavailable control
inline constexpr std::uint32_t kOfflineInk = 0x7D6A57;   // the row of a player who is not online
inline constexpr std::uint32_t kAhead = 0x355D26;
inline constexpr std::uint32_t kBehind = 0x9E3A34;
inline constexpr std::uint32_t kScrim = 0x000000;
inline constexpr std::uint32_t kBackdrop = 0x2A2D33;  // behind the board: the scene's clear colour

// The red, green and blue intensities of 0xRRGGBB, each byte / 255; not linearised.
constexpr std::array<float, 3> colourChannels(std::uint32_t colour) {
    return {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f};
}

}  // namespace chess
