#pragma once

#include <cstdint>
#include <vector>

#include "ui/draw_item.h"
#include "ui/ui_rect.h"

namespace chess::ui {

// The shell's colours, 0xRRGGBB display values.
inline constexpr std::uint32_t kCream = 0xE6D3B0;        // light text, the panel, the notice body
inline constexpr std::uint32_t kSand = 0xD8BA8C;         // controls, rows and buttons at rest
inline constexpr std::uint32_t kPressed = 0xB99A6B;      // anything pressed
inline constexpr std::uint32_t kDisabled = 0x706557;     // an unavailable control
inline constexpr std::uint32_t kBrown = 0x6B4A32;        // edges, rings, headings, chosen and strong buttons
inline constexpr std::uint32_t kInk = 0x3B2B22;          // dark text
inline constexpr std::uint32_t kDisabledInk = 0x312C2C;  // the label of an unavailable control
inline constexpr std::uint32_t kOfflineInk = 0x7D6A57;   // the row of a player who is not online
inline constexpr std::uint32_t kAhead = 0x355D26;
inline constexpr std::uint32_t kBehind = 0x9E3A34;
inline constexpr std::uint32_t kScrim = 0x000000;

// A ring drawn under an element the pointer hovers: the element's rectangle grown by 2 points
// on every side, its corner radius + 2, id "hover".
void pushHoverRing(std::vector<DrawItem>& out, const UiRect& rect, float radius, std::uint32_t colour);

}  // namespace chess::ui
