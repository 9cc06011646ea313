/*
 * Checks the camera and pointer side of HotSeat: the start view fitted to the window, the view
 * side, resizing, zoom limits and the pointer metrics. It also checks how press, drag and release
 * turn into clicks or orbiting. The start view is cached with the width and pointer scale it was
 * computed for and is recomputed on its next use after they change. A press asks the ScriptedPick
 * for a square once, and the release decides between a click on that square and the end of a drag.
 */
#include <gtest/gtest.h>

#include <limits>

#include "board/hot_seat.h"
#include "tests/support/board_support.h"

namespace chess {
namespace {

using rules::Color;
using testing::act;
using testing::linesSince;
using Lines = std::vector<std::string>;

// Square indices: e2 = 4 + 8 * 1, e7 = 4 + 8 * 6.
constexpr int kE2 = 12, kE7 = 52;

struct BoardView : ::testing::Test {
    testing::ScriptedPick pick;
    HotSeat board{&pick, 1280, 960};
};

// At 1280 by 960 the fitted start view matches the default orbit and camera exactly, so the test
// expects equality rather than nearness.
TEST_F(BoardView, DesktopSizeKeepsTheDefaultCameraExactly) {
    EXPECT_EQ(board.orbit, defaultOrbit());
    const Camera standard = defaultCamera();
    EXPECT_EQ(board.camera.eye, standard.eye);
    EXPECT_EQ(board.camera.target, standard.target);
    EXPECT_EQ(board.cacheWidth, 1280);
    EXPECT_EQ(board.cacheScale, 1);
    EXPECT_EQ(board.startView().pitch, board.orbit.pitch);
}

// A tall 390 by 844 window starts at a pitch near 40.57, at the distance that fits the board.
// Width and height below 1 are raised to 1.
TEST_F(BoardView, PhoneSizeStartsSteeperAndFarther) {
    HotSeat phone(&pick, 390, 844);
    EXPECT_NEAR(phone.orbit.pitch, 40.57f, 0.01f);
    EXPECT_EQ(phone.orbit.distance, phone.startView().fitDistance);
    EXPECT_EQ(phone.camera.eye, orbitCamera(phone.orbit).eye);
    HotSeat empty(&pick, 0, -3);
    EXPECT_EQ(empty.width, 1);
    EXPECT_EQ(empty.height, 1);
}

// setViewSide drops the user's turning and zoom and goes to the start view, turned 180 in yaw for
// Black. resetView later returns to that side's start orbit, not White's.
TEST_F(BoardView, ViewSideTurnsTheStartView) {
    board.orbitBy(30, 20);
    board.zoom(2);
    ASSERT_TRUE(board.angleMoved && board.zoomed);
    board.setViewSide(Color::Black);
    EXPECT_EQ(board.orbit.yaw, board.startView().yaw + 180);
    EXPECT_EQ(board.orbit.pitch, board.startView().pitch);
    EXPECT_FALSE(board.angleMoved);
    EXPECT_FALSE(board.zoomed);
    EXPECT_EQ(board.sideStartOrbit().yaw, board.orbit.yaw);
    board.command(Key::F);
    board.resetView();  // back to Black's start view
    EXPECT_EQ(board.orbit.yaw, board.startView().yaw + 180);
    board.setViewSide(Color::White);
    EXPECT_EQ(board.camera.eye, defaultCamera().eye);
}

// While the view is untouched, resize refits pitch and distance to the new start view. After an
// orbit, yaw and pitch stay and the distance becomes the larger of the fit at the new aspect and
// the default distance. resetView makes resize follow the start view again.
TEST_F(BoardView, ResizeFollowsTheStartViewUntilTheUserTurns) {
    board.resize(390, 844);
    const StartView phone = startView(390, 844, 1);
    EXPECT_EQ(board.orbit.pitch, phone.pitch);
    EXPECT_EQ(board.orbit.distance, phone.distance);

    board.orbitBy(10, 10);
    const OrbitView turned = board.orbit;
    board.resize(1280, 960);
    EXPECT_EQ(board.orbit.yaw, turned.yaw);
    EXPECT_EQ(board.orbit.pitch, turned.pitch);
    EXPECT_EQ(board.orbit.distance,
              std::max(fitDistance(turned.yaw, turned.pitch, 1280.0f / 960.0f), defaultOrbit().distance));

    board.resetView();
    board.resize(390, 844);
    EXPECT_EQ(board.orbit.pitch, phone.pitch);
    EXPECT_EQ(board.width, 390);
}

// Zooming fully out reaches the start view's maxDistance, and that zoomed distance survives a
// resize instead of being refitted.
TEST_F(BoardView, ZoomKeepsItsDistanceAcrossResizes) {
    board.zoom(-100);
    const float far = board.orbit.distance;
    EXPECT_EQ(far, board.startView().maxDistance);
    EXPECT_GE(far, 1.2f);
    board.resize(1000, 960);
    EXPECT_EQ(board.orbit.distance, far);
}

// A zero step changes nothing and leaves zoomed false. The nearest distance is 0.3, one step out
// from there gives 0.35, and the farthest is maxDistance.
TEST_F(BoardView, ZoomClamps) {
    board.zoom(0);
    EXPECT_FALSE(board.zoomed);
    board.zoom(1000);
    EXPECT_EQ(board.orbit.distance, 0.3f);
    EXPECT_TRUE(board.zoomed);
    board.zoom(-1);
    EXPECT_NEAR(board.orbit.distance, 0.35f, 1e-6f);
    board.zoom(-1000);
    EXPECT_EQ(board.orbit.distance, board.startView().maxDistance);
    EXPECT_EQ(board.camera.eye, orbitCamera(board.orbit).eye);
}

TEST_F(BoardView, PointerMetricsRefuseUnusableValues) {
    EXPECT_TRUE(board.setPointerMetrics(8, 2));
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each pair holds one NaN, infinite, zero or negative value. Every pair is refused and the
    // stored metrics stay unchanged.
    for (auto [threshold, scale] : {std::pair{nan, 1.0f},
                                    {1.0f, nan},
                                    {inf, 1.0f},
                                    {1.0f, inf},
                                    {0.0f, 1.0f},
                                    {1.0f, 0.0f},
                                    {-1.0f, 1.0f},
                                    {1.0f, -3.0f}})
        EXPECT_FALSE(board.setPointerMetrics(threshold, scale)) << threshold << " " << scale;
    EXPECT_EQ(board.dragThreshold, 8);
    EXPECT_EQ(board.pointerScale, 2);
    // A new scale takes effect at the next use of the start view.
    EXPECT_EQ(board.cacheScale, 1);
    EXPECT_EQ(board.startView().smallestSquarePoints, startView(1280, 960, 2).smallestSquarePoints);
    EXPECT_EQ(board.cacheScale, 2);
}

// The press picks the square; the release decides whether it was a click.
TEST_F(BoardView, ReleaseWithinTheThresholdClicksThePressedSquare) {
    // The press is always at x 100. releaseX is where the button comes up, click is the flag given
    // to pointerReleased, and moveX is an optional move in between.
    struct Case {
        float releaseX;
        std::optional<float> moveX;  // a pointer move between press and release
        bool click;
        Lines lines;
        bool orbits;
    };
    // With the default threshold of 6 pixels, releases 5 or 6 away still click e2 but 7 away does
    // not. A move out to 107 starts orbiting, so the later release back at 100 no longer clicks. A
    // release flagged false never clicks.
    const Case cases[] = {
        {105, {}, true, {"select e2 2 moves"}, false},
        {106, {}, true, {"select e2 2 moves"}, false},
        {107, {}, true, {}, false},
        {105, 105, true, {"select e2 2 moves"}, false},
        {100, 107, true, {}, true},
        {100, {}, false, {}, false},
    };
    for (const Case& c : cases) {
        testing::ScriptedPick press;
        HotSeat view(&press, 1280, 960);
        press.square = kE2;
        // The y value 50.5 reaches the pick source as 50.
        view.pointerPressed(100, 50.5f);
        EXPECT_EQ(press.lastX, 100);
        EXPECT_EQ(press.lastY, 50);
        EXPECT_EQ(view.pressedSquare, kE2);
        press.square = -1;  // the release must not pick again
        if (c.moveX) view.pointerDragged(*c.moveX, 50.5f);
        view.pointerReleased(c.click, c.releaseX, 50.5f);
        EXPECT_EQ(view.traceLines, c.lines) << c.releaseX;
        EXPECT_EQ(view.angleMoved, c.orbits) << c.releaseX;
        EXPECT_EQ(press.calls, 1);
        EXPECT_FALSE(view.pressed);
        EXPECT_EQ(view.pressedSquare, -1);
    }
}

// The threshold is dragThreshold times pointerScale, 6 × 2 = 12, so both the 10 pixel drag and the
// release 11 away still click.
TEST_F(BoardView, ThresholdScalesWithThePointerScale) {
    board.setPointerMetrics(6, 2);
    pick.square = kE2;
    board.pointerPressed(100, 100);
    board.pointerDragged(110, 100);  // 10 pixels: within 12
    board.pointerReleased(true, 111, 100);
    EXPECT_EQ(board.traceLines, Lines{"select e2 2 moves"});
    EXPECT_FALSE(board.angleMoved);
}

// No orbit happens until the pointer has moved more than 6 pixels. After that, each move orbits by
// its distance from the previous point, at 0.4 degrees of yaw and 0.3 of pitch per pixel. So the
// next 10 pixels add -4 for a total of -4.8, and 10 pixels down give +3.
TEST_F(BoardView, DragOrbitsOnlyPastTheThreshold) {
    const OrbitView start = board.orbit;
    board.pointerPressed(0, 0);
    board.pointerDragged(5, 0);
    EXPECT_EQ(board.orbit, start);
    board.pointerDragged(7, 0);  // past 6: orbits by the 2 pixels since the last point
    EXPECT_TRUE(board.dragging);
    EXPECT_FLOAT_EQ(board.orbit.yaw, start.yaw - 0.8f);
    board.pointerDragged(17, 0);
    EXPECT_FLOAT_EQ(board.orbit.yaw, start.yaw - 4.8f);
    board.pointerDragged(17, 10);
    EXPECT_FLOAT_EQ(board.orbit.pitch, start.pitch + 3);
    board.pointerDragged(17, 1000);
    // Pitch is clamped between 10 and 85, and releasing after a drag clicks nothing.
    EXPECT_EQ(board.orbit.pitch, 85);
    board.pointerDragged(17, -1000);
    EXPECT_EQ(board.orbit.pitch, 10);
    EXPECT_EQ(board.camera.eye, orbitCamera(board.orbit).eye);
    board.pointerReleased(true, 17, -1000);
    EXPECT_TRUE(board.traceLines.empty());
    // Moves with no button held only follow the pointer.
    const OrbitView after = board.orbit;
    board.pointerDragged(300, 300);
    EXPECT_EQ(board.orbit, after);
    EXPECT_EQ(board.lastPoint.x, 300);
}

// angleMoved is set only when yaw or pitch actually change, so an orbit blocked by the pitch limit
// leaves it false.
TEST_F(BoardView, OrbitWithoutChangeLeavesTheAngleUnmoved) {
    board.orbitBy(0, 0);
    EXPECT_FALSE(board.angleMoved);
    board.orbitBy(0, -1000);
    board.angleMoved = false;
    board.orbitBy(0, -10);  // already at the lowest pitch
    EXPECT_FALSE(board.angleMoved);
}

// The press came during the animation, so its release is refused even though the animation ended
// before it. A later tap clicks normally.
TEST_F(BoardView, PressDuringAnimationIsRefusedEvenAfterItEnds) {
    board.animationSeconds = 0.3f;
    act(board, "e2 e4");
    pick.square = kE7;
    board.pointerPressed(10, 10);
    board.update(0.3f);
    ASSERT_FALSE(board.animation.active);
    board.pointerReleased(true, 10, 10);
    EXPECT_EQ(linesSince(board, 2), (Lines{"arrive e2e4", "ignore animating e7"}));
    board.tap(10, 10);
    EXPECT_EQ(board.traceLines.back(), "select e7 2 moves");
}

// While the computer is to move, taps are refused: with the square name when a square was picked,
// without it beside the board. No press is left held.
TEST_F(BoardView, TapWhileTheOpponentThinks) {
    board.opponentSide = Color::Black;
    act(board, "e2 e4");
    pick.square = kE7;
    board.tap(3, 3);
    pick.square = -1;
    board.tap(3, 3);
    EXPECT_EQ(linesSince(board, 2), (Lines{"ignore thinking e7", "ignore thinking"}));
    EXPECT_FALSE(board.pressed);
}

// An x of -5.5 reaches the pick source as -6, rounded down rather than toward zero. A NaN
// coordinate is refused before any pick, so calls stays at 1.
TEST_F(BoardView, TapBesideTheBoard) {
    pick.square = -1;
    board.tap(-5.5f, 3);
    EXPECT_EQ(pick.lastX, -6);
    EXPECT_EQ(board.traceLines, Lines{"ignore no-square"});
    board.tap(std::numeric_limits<float>::quiet_NaN(), 3);  // never reaches the pick source
    EXPECT_EQ(pick.calls, 1);
}

}  // namespace
}  // namespace chess
