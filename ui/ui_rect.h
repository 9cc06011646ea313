#pragma once

namespace chess {

// A rectangle of the UI in points: top-left corner, x to the right, y downward.
struct UiRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

}  // namespace chess
