// The camera and pointer half of the board controller.
#include <algorithm>
#include <cmath>

#include "board/hot_seat.h"

namespace chess {
namespace {

// Drag distance turns into degrees, the unit that the 180-degree flips use: a drag 100 pixels to
// the right lowers yaw by 40.
constexpr float kYawPerPixel = 0.4f;
constexpr float kPitchPerPixel = 0.3f;
// Pitch is kept between 10 and 85.
constexpr float kMinPitch = 10, kMaxPitch = 85;
// Each zoom step changes the distance by 0.05, which then stays between 0.3 and the start view's
// maxDistance.
constexpr float kMinDistance = 0.3f;
constexpr float kDistancePerStep = 0.05f;

// The pixel holding a finite pointer coordinate, clamped so that far-off values stay off the view.
int pixelIndex(float coordinate) { return int(std::floor(std::clamp(coordinate, -1e6f, 1e6f))); }

}  // namespace

void HotSeat::refreshStartView() {
    // The cache is keyed on size and pointer scale, so changing any of the three rebuilds it.
    if (width == cacheWidth && height == cacheHeight && pointerScale == cacheScale) return;
    startViewCache = chess::startView(width, height, pointerScale);
    cacheWidth = width;
    cacheHeight = height;
    cacheScale = pointerScale;
}

void HotSeat::refreshCamera() { camera = orbitCamera(orbit); }

// At a start view the default orbit keeps the default camera's exact eye.
void HotSeat::refreshCameraAtStart() { camera = orbit == defaultOrbit() ? defaultCamera() : orbitCamera(orbit); }

const StartView& HotSeat::startView() {
    refreshStartView();
    return startViewCache;
}

// Black's view is the start view turned half a circle, so the board is seen from black's side.
OrbitView HotSeat::sideStartOrbit() {
    refreshStartView();
    const float turn = viewSide == rules::Color::Black ? 180.0f : 0.0f;
    return {startViewCache.yaw + turn, startViewCache.pitch, startViewCache.distance};
}

// Clearing angleMoved and zoomed lets later resizes recompute the start angle and distance again.
void HotSeat::setViewSide(rules::Color side) {
    viewSide = side;
    orbit = sideStartOrbit();
    refreshCameraAtStart();
    angleMoved = zoomed = false;
}

void HotSeat::resetView() { setViewSide(viewSide); }

// A flip counts as a moved angle, so a later resize keeps it.
void HotSeat::turnView() {
    angleMoved = true;
    orbit.yaw += 180;
    refreshCamera();
}

// If the angle was never moved, yaw and pitch follow the new size's start view. The distance is at
// least the fit distance for the new aspect, and it is also at least the default distance unless
// the user has zoomed.
void HotSeat::resize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == width && h == height) return;
    width = w;
    height = h;
    if (!angleMoved) {
        const OrbitView start = sideStartOrbit();
        orbit.yaw = start.yaw;
        orbit.pitch = start.pitch;
    }
    const float fit = fitDistance(orbit.yaw, orbit.pitch, float(w) / float(h));
    orbit.distance = std::max(fit, zoomed ? orbit.distance : defaultOrbit().distance);
    refreshCameraAtStart();
}

// If either value is non-finite or not positive, both are rejected and neither is changed.
bool HotSeat::setPointerMetrics(float threshold, float scale) {
    const auto usable = [](float value) { return std::isfinite(value) && value > 0; };
    if (!usable(threshold) || !usable(scale)) return false;
    dragThreshold = threshold;
    pointerScale = scale;
    return true;
}

// The threshold is in points, and the scale turns it into pixels: 6 points at scale 2 allow 12
// pixels.
bool HotSeat::withinThreshold(float x, float y) const {
    return std::hypot(x - pressPoint.x, y - pressPoint.y) <= dragThreshold * pointerScale;
}

// The square is picked at press time, and the release uses that square. Non-finite coordinates
// give -1.
void HotSeat::pointerPressed(float x, float y) {
    pressPoint = lastPoint = {x, y};
    pressed = true;
    dragging = false;
    pressedSquare = std::isfinite(x) && std::isfinite(y) ? pickSquare(pixelIndex(x), pixelIndex(y)) : -1;
    pressedWhileAnimating = animation.active;
}

// Until the pointer leaves the threshold circle, the press can still become a click. The first
// orbit step is measured from the last point inside the circle.
void HotSeat::pointerDragged(float x, float y) {
    if (pressed && !dragging) {
        if (withinThreshold(x, y)) {
            lastPoint = {x, y};
            return;
        }
        dragging = true;
    }
    if (dragging) orbitBy(x - lastPoint.x, y - lastPoint.y);
    lastPoint = {x, y};
}

void HotSeat::orbitBy(float dx, float dy) {
    const OrbitView was = orbit;
    orbit.yaw -= dx * kYawPerPixel;
    orbit.pitch = std::clamp(orbit.pitch + dy * kPitchPerPixel, kMinPitch, kMaxPitch);
    // At a pitch limit the clamp can leave the orbit unchanged, and then the angle does not count
    // as moved.
    if (orbit.yaw != was.yaw || orbit.pitch != was.pitch) angleMoved = true;
    refreshCamera();
}

void HotSeat::pointerReleased(bool click, float x, float y) {
    // The press state is cleared before any early return, so every release leaves it clean.
    const bool wasPressed = pressed, wasDragging = dragging, wasAnimating = pressedWhileAnimating;
    const int square = pressedSquare;
    pressed = dragging = pressedWhileAnimating = false;
    pressedSquare = -1;
    lastPoint = {x, y};
    // A click counts only if it follows a press, did not drag, and ends within the threshold.
    if (!wasPressed || !click || wasDragging || !withinThreshold(x, y)) return;
    // The click is refused if an animation was running at the press or is running now.
    if (wasAnimating || animation.active) return refuse("animating", square);
    if (opponentToMove()) return refuse("thinking", square);
    clickSquare(square);
}

// A press and release at one point, which always falls within the threshold.
void HotSeat::tap(float x, float y) {
    pointerPressed(x, y);
    pointerReleased(true, x, y);
}

void HotSeat::zoom(float steps) {
    // Refreshed first because maxDistance comes from the cached start view. The zoomed flag is set
    // only if the distance actually changed.
    refreshStartView();
    const float distance =
        std::min(startViewCache.maxDistance, std::max(kMinDistance, orbit.distance - steps * kDistancePerStep));
    if (distance != orbit.distance) zoomed = true;
    orbit.distance = distance;
    refreshCamera();
}

}  // namespace chess
