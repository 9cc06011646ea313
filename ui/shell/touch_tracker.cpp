/*
 * Keeps the pointers that are down, in arrival order, together with a mode of none, drag or pinch.
 * pointer updates that list first, then acts on how many pointers remain. One pointer starts or
 * continues a drag, two or more start or continue a pinch between the first two in the list, and
 * none ends whatever was going on. The board's pointer metrics are sent again whenever the scale
 * or threshold changes.
 */
#include "ui/shell/touch_tracker.h"

#include <algorithm>
#include <cmath>

#include "board/hot_seat.h"

namespace chess {
namespace {

// Close to ln 1.15: one zoom step per 15 % change of finger distance.
constexpr float kLogStep = 0.1397619f;

// Rejects NaN, infinities, zero and negative values.
bool usable(float value) { return std::isfinite(value) && value > 0; }

}  // namespace

TouchTracker::TouchTracker(HotSeat* hotSeat, float pointerScale, float dragThreshold) : board(hotSeat) {
    if (usable(dragThreshold)) {
        threshold = dragThreshold;
        // The threshold goes first, so the scale's call passes both final values. A refused value
        // leaves its taken flag false.
        thresholdTaken = board->setPointerMetrics(threshold, scale);
    }
    if (usable(pointerScale)) {
        scale = pointerScale;
        scaleTaken = board->setPointerMetrics(threshold, scale);
    }
}

bool TouchTracker::setPointerScale(float value) {
    if (!usable(value)) return false;
    scale = value;
    scaleTaken = board->setPointerMetrics(threshold, scale);
    return scaleTaken;
}

bool TouchTracker::setDragThreshold(float value) {
    if (!usable(value)) return false;
    threshold = value;
    thresholdTaken = board->setPointerMetrics(threshold, scale);
    return thresholdTaken;
}

// Measures the first two pointers in the list, which need not be the pair the pinch started with.
float TouchTracker::firstTwoDistance() const { return std::hypot(down[1].x - down[0].x, down[1].y - down[0].y); }

void TouchTracker::endDragWithoutClick() { board->pointerReleased(false, dragX, dragY); }

void TouchTracker::startDrag() {
    pinchDistance = 0;
    touchMode = TouchMode::Drag;
    // The oldest pointer still down becomes the dragged one.
    dragId = down.front().id;
    dragX = down.front().x;
    dragY = down.front().y;
    board->pointerPressed(dragX, dragY);
}

void TouchTracker::startPinch() {
    pinchDistance = 0;
    if (down.size() < 2) return;
    const float d = firstTwoDistance();
    // Under one pixel apart, or not finite, no reference is kept, so the next move tries again.
    if (!std::isfinite(d) || d < 1) return;
    pinchIds[0] = down[0].id;
    pinchIds[1] = down[1].id;
    pinchDistance = d;
}

void TouchTracker::pinchMoved() {
    const float d = firstTwoDistance();
    if (!std::isfinite(d) || d < 1) {
        pinchDistance = 0;
        return;
    }
    // When the first two pointers are no longer the measured pair, or there is no reference, they
    // become the new reference and this move does not zoom.
    if (down[0].id != pinchIds[0] || down[1].id != pinchIds[1] || pinchDistance < 1) return startPinch();
    // The board's threshold in pixels, as the board holds it, keeps small tremors from zooming.
    if (std::fabs(d - pinchDistance) <= board->dragThreshold * board->pointerScale) return;
    // For example, a distance going from 100 to 115 gives ln 1.15 / kLogStep ≈ 1 step, and from
    // 100 to 87 about -1. The reference then moves to the new distance.
    const float steps = std::log(d / pinchDistance) / kLogStep;
    pinchDistance = d;
    if (std::isfinite(steps) && steps != 0) board->zoom(steps);
}

void TouchTracker::pointer(PointerPhase phase, std::int64_t id, float x, float y) {
    // Cancel drops every pointer, whatever the id, even with non-finite coordinates; a drag in
    // progress ends without a click.
    if (phase == PointerPhase::Cancel) {
        if (touchMode == TouchMode::Drag) endDragWithoutClick();
        touchMode = TouchMode::None;
        pinchDistance = 0;
        down.clear();
        tap = false;
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y)) return;

    const auto touch = std::find_if(down.begin(), down.end(), [id](const TouchPoint& t) { return t.id == id; });
    switch (phase) {
        case PointerPhase::Down:
            // A Down repeated for a known id only moves that pointer.
            if (touch != down.end()) {
                touch->x = x;
                touch->y = y;
            } else {
                down.push_back({id, x, y});
            }
            break;
        case PointerPhase::Move:
            // A Move or Up for an unknown id changes nothing.
            if (touch == down.end()) return;
            touch->x = x;
            touch->y = y;
            break;
        case PointerPhase::Up:
            if (touch == down.end()) return;
            down.erase(touch);
            break;
        case PointerPhase::Cancel: break;
    }

    if (down.size() >= 2) {
        tap = false;
        if (touchMode == TouchMode::Pinch) return pinchMoved();
        // A second finger ends a drag without a click before the pinch starts.
        if (touchMode == TouchMode::Drag) endDragWithoutClick();
        touchMode = TouchMode::Pinch;
        return startPinch();
    }
    if (down.size() == 1) {
        switch (touchMode) {
            case TouchMode::None: tap = true; return startDrag();
            case TouchMode::Drag:
                // Only the dragging pointer moves the board.
                if (id != dragId) return;
                dragX = x;
                dragY = y;
                return board->pointerDragged(x, y);
            case TouchMode::Pinch: return startDrag();  // tap stays false
        }
        return;
    }
    if (touchMode == TouchMode::None) return;
    // The release may click only if no second finger came down since the press.
    if (touchMode == TouchMode::Drag) board->pointerReleased(tap, x, y);
    pinchDistance = 0;
    touchMode = TouchMode::None;
    tap = false;
}

}  // namespace chess
