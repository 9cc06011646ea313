#pragma once

#include <cstdint>
#include <vector>

#include "board/world.h"

namespace chess {

class HotSeat;

enum class OverlayKind : std::uint8_t {
    Square = 0,  // one board square around the centre
    Disc = 1,    // filled circle of outerRadius
    Ring = 2,    // between innerRadius and outerRadius
    Rect = 3,    // half extents halfWidth along x, halfDepth along z
};

// One flat highlight item, parallel to the board at the height of its centre. Fields a kind
// does not use are 0.
struct Overlay {
    OverlayKind kind = OverlayKind::Square;
    Vec3 centre;  // world metres
    float outerRadius = 0, innerRadius = 0;
    std::uint32_t colour = 0;  // 0xRRGGBB, a display value
    float alpha = 0;
    float halfWidth = 0, halfDepth = 0;

    friend bool operator==(const Overlay&, const Overlay&) = default;
};

// The highlights of this frame, in drawing order (later items lie over earlier ones).
std::vector<Overlay> buildOverlays(const HotSeat& board);

}  // namespace chess
