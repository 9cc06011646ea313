#pragma once

namespace chess {

// A rectangle of the UI in points: top-left corner, x to the right, y downward.
struct UiRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// A point of the UI in points.
struct UiPoint {
    float x = 0;
    float y = 0;
};

// Half-open: the left and top edges are inside, the right and bottom edges outside.
constexpr bool contains(const UiRect& r, float x, float y) {
    return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h;
}

}  // namespace chess
