#pragma once

#include <cstdint>
#include <vector>

#include "ui/shell/pointer_phase.h"

namespace chess {

class HotSeat;

struct TouchPoint {
    std::int64_t id = 0;
    float x = 0, y = 0;  // pixels
};

enum class TouchMode : std::uint8_t { None = 0, Drag = 1, Pinch = 2 };

// Turns the pointers on the board into the board's press, drag, release and zoom. One
// pointer presses, drags (the board orbits past its threshold) and releases, which may click;
// two pinch, zooming one step per factor of about 1.15 in finger distance. A second finger
// ends a drag without a click, and lifting one finger of a pinch starts a drag of the other.
// Coordinates are framebuffer pixels from the board rectangle's top-left corner.
class TouchTracker {
public:
    // The board is not owned. A scale or threshold that is not finite and positive is not taken.
    TouchTracker(HotSeat* board, float pointerScale, float dragThreshold);

    // Pixels per point. False, changing nothing, unless finite and positive; otherwise
    // whether the board took the new pointer metrics.
    bool setPointerScale(float scale);
    // Points; the same rule as the scale.
    bool setDragThreshold(float threshold);

    void pointer(PointerPhase phase, std::int64_t id, float x, float y);

    float pointerScale() const { return scale; }
    float dragThreshold() const { return threshold; }
    bool scaleAccepted() const { return scaleTaken; }
    bool thresholdAccepted() const { return thresholdTaken; }
    TouchMode mode() const { return touchMode; }
    const std::vector<TouchPoint>& touches() const { return down; }

private:
    void startDrag();
    void startPinch();
    void pinchMoved();
    void endDragWithoutClick();
    float firstTwoDistance() const;

    HotSeat* board;
    float scale = 1;
    float threshold = 10;
    bool scaleTaken = false, thresholdTaken = false;
    std::vector<TouchPoint> down;  // in order of arrival
    TouchMode touchMode = TouchMode::None;
    bool tap = false;  // the press may still become a click
    std::int64_t dragId = 0;
    float dragX = 0, dragY = 0;
    std::int64_t pinchIds[2] = {0, 0};
    float pinchDistance = 0;  // 0: no reference distance
};

}  // namespace chess
