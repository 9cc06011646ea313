/*
 * Drives a TouchTracker with pointer events and checks what reaches a HotSeat board. One finger
 * becomes a board press that ends in a click or, once moved past the drag threshold, an orbit. A
 * second finger releases the press without a click and starts a pinch, which changes the orbit
 * distance in steps against a reference finger spacing. The tracker hands its pointer scale and
 * drag threshold to the board and refuses invalid values. Unknown ids, non-finite coordinates and
 * cancels must change nothing.
 */
#include "ui/shell/touch_tracker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "board/hot_seat.h"
#include "tests/support/board_support.h"

namespace chess {
namespace {

using P = PointerPhase;

// Rank 1 times 8 plus file 4: e2 when a1 is 0.
constexpr int kE2 = 12;

// The scripted pick always reports e2. The tracker starts with pointer scale 1 and a drag
// threshold of 6.
struct Touch : ::testing::Test {
    Touch() { pick.square = kE2; }
    testing::ScriptedPick pick;
    HotSeat board{&pick, 400, 400};
    TouchTracker tracker{&board, 1, 6};

    std::size_t traces() const { return board.traceLines.size(); }
};

// A NaN scale and a threshold of 0 are both refused, leaving the defaults of scale 1 and threshold
// 10.
TEST_F(Touch, ConstructionHandsTheMetricsToTheBoard) {
    EXPECT_TRUE(tracker.scaleAccepted());
    EXPECT_TRUE(tracker.thresholdAccepted());
    EXPECT_EQ(board.dragThreshold, 6);
    EXPECT_EQ(board.pointerScale, 1);

    HotSeat other(&pick, 400, 400);
    const TouchTracker refused(&other, std::nanf(""), 0);
    EXPECT_FALSE(refused.scaleAccepted());
    EXPECT_FALSE(refused.thresholdAccepted());
    EXPECT_EQ(refused.pointerScale(), 1);
    EXPECT_EQ(refused.dragThreshold(), 10);
}

// A refused value leaves the previous one in place: -1 keeps the threshold at 8.
TEST_F(Touch, PointerScaleMustBeFiniteAndPositive) {
    EXPECT_FALSE(tracker.setPointerScale(0));
    EXPECT_FALSE(tracker.setPointerScale(std::nanf("")));
    EXPECT_EQ(tracker.pointerScale(), 1);
    EXPECT_TRUE(tracker.setPointerScale(2));
    EXPECT_EQ(board.pointerScale, 2);
    EXPECT_TRUE(tracker.setDragThreshold(8));
    EXPECT_EQ(board.dragThreshold, 8);
    EXPECT_FALSE(tracker.setDragThreshold(-1));
    EXPECT_EQ(tracker.dragThreshold(), 8);
}

TEST_F(Touch, OneFingerPressAndReleaseClicks) {
    tracker.pointer(P::Down, 0, 100, 100);
    EXPECT_TRUE(board.pressed);
    EXPECT_EQ(tracker.mode(), TouchMode::Drag);
    // A move of 2 and 1 px stays under the 6 px threshold, so the release still counts as a click
    // and selects e2.
    tracker.pointer(P::Move, 0, 102, 101);  // within the threshold
    tracker.pointer(P::Up, 0, 102, 101);
    EXPECT_EQ(board.traceLines.back(), "select e2 2 moves");
    EXPECT_EQ(board.state, HotSeatState::PieceSelected);
    EXPECT_EQ(tracker.mode(), TouchMode::None);
    EXPECT_TRUE(tracker.touches().empty());
}

// A 50 px move passes the threshold and turns the orbit. The release then adds no trace line,
// meaning no click.
TEST_F(Touch, OneFingerDragOrbitsWithoutAClick) {
    const OrbitView before = board.orbit;
    const std::size_t lines = traces();
    tracker.pointer(P::Down, 7, 100, 100);
    tracker.pointer(P::Move, 7, 150, 100);
    EXPECT_NE(board.orbit.yaw, before.yaw);
    tracker.pointer(P::Up, 7, 150, 100);
    EXPECT_EQ(traces(), lines);
    EXPECT_FALSE(board.pressed);
}

// When one of two fingers lifts, the tracker presses again at the remaining finger. That press
// still gives no click when it ends.
TEST_F(Touch, SecondFingerEndsTheDragAndTheLastOneNeverClicks) {
    const std::size_t lines = traces();
    tracker.pointer(P::Down, 1, 100, 100);
    tracker.pointer(P::Down, 2, 200, 100);
    EXPECT_FALSE(board.pressed);  // released without a click
    EXPECT_EQ(tracker.mode(), TouchMode::Pinch);
    tracker.pointer(P::Up, 2, 200, 100);
    EXPECT_EQ(tracker.mode(), TouchMode::Drag);
    EXPECT_TRUE(board.pressed);  // a new press at the remaining finger
    EXPECT_EQ(board.pressPoint.x, 100);
    EXPECT_EQ(board.pressPoint.y, 100);
    tracker.pointer(P::Up, 1, 100, 100);
    EXPECT_FALSE(board.pressed);
    EXPECT_EQ(traces(), lines);
}

// The fingers start 100 px apart, which sets the reference. A ratio of 1.15 is one step and
// changes the distance by 0.05; each step then moves the reference to the new spacing.
TEST_F(Touch, PinchZoomsOneStepPerFifteenPercent) {
    tracker.pointer(P::Down, 1, 100, 100);
    tracker.pointer(P::Down, 2, 200, 100);
    const float start = board.orbit.distance;
    tracker.pointer(P::Move, 2, 204, 100);  // 4 px: within the 6 px threshold
    EXPECT_EQ(board.orbit.distance, start);
    tracker.pointer(P::Move, 2, 215, 100);  // 100 -> 115: one step closer
    EXPECT_NEAR(start - board.orbit.distance, 0.05f, 1e-4f);
    const float closer = board.orbit.distance;
    tracker.pointer(P::Move, 2, 219, 100);  // 4 px from the new reference of 115
    EXPECT_EQ(board.orbit.distance, closer);
    tracker.pointer(P::Move, 2, 200, 100);  // 115 -> 100: one step back
    EXPECT_NEAR(board.orbit.distance - closer, 0.05f, 1e-4f);
}

// The threshold is in points: at scale 2 the 6 points become 12 px. A 10 px change is ignored and
// a 15 px change zooms.
TEST_F(Touch, PinchThresholdFollowsThePointerScale) {
    tracker.setPointerScale(2);  // 6 points are 12 pixels
    tracker.pointer(P::Down, 1, 100, 100);
    tracker.pointer(P::Down, 2, 200, 100);
    const float start = board.orbit.distance;
    tracker.pointer(P::Move, 2, 210, 100);
    EXPECT_EQ(board.orbit.distance, start);
    tracker.pointer(P::Move, 2, 215, 100);
    EXPECT_LT(board.orbit.distance, start);
}

// 0.5 px apart is below 1 px, so no reference is taken. The first move sets the reference to 200,
// and 245 / 200 then zooms.
TEST_F(Touch, FingersCloserThanOnePixelSetNoReference) {
    tracker.pointer(P::Down, 1, 100, 100);
    tracker.pointer(P::Down, 2, 100.5f, 100);
    const float start = board.orbit.distance;
    tracker.pointer(P::Move, 2, 300, 100);  // takes the reference instead of zooming
    EXPECT_EQ(board.orbit.distance, start);
    tracker.pointer(P::Move, 2, 345, 100);  // 200 -> 245
    EXPECT_LT(board.orbit.distance, start);
}

// Only the first two touches in the list pinch, so moving finger 3 does nothing. Lifting finger 1
// pairs 2 with 3, 210 px apart, and takes that spacing as a new reference without zooming.
TEST_F(Touch, AThirdFingerOnlyJoinsTheListAndLiftingAPinchFingerRestartsIt) {
    tracker.pointer(P::Down, 1, 100, 100);
    tracker.pointer(P::Down, 2, 200, 100);
    tracker.pointer(P::Down, 3, 400, 100);
    ASSERT_EQ(tracker.touches().size(), 3u);
    const float start = board.orbit.distance;
    tracker.pointer(P::Move, 3, 410, 100);
    EXPECT_EQ(board.orbit.distance, start);
    tracker.pointer(P::Up, 1, 100, 100);  // the pair is now 2 and 3, 210 px apart: a new reference
    EXPECT_EQ(board.orbit.distance, start);
    EXPECT_EQ(tracker.touches()[0].id, 2);
    EXPECT_EQ(tracker.mode(), TouchMode::Pinch);
    tracker.pointer(P::Move, 3, 414, 100);  // 4 px from 210
    EXPECT_EQ(board.orbit.distance, start);
    tracker.pointer(P::Move, 3, 450, 100);  // 210 -> 250
    EXPECT_LT(board.orbit.distance, start);
}

// Move and Up for an id that is not down are ignored. A Down with NaN adds no touch, and a NaN
// move leaves the stored x at 100.
TEST_F(Touch, UnknownIdsAndNonFiniteCoordinatesChangeNothing) {
    tracker.pointer(P::Move, 9, 100, 100);
    tracker.pointer(P::Up, 9, 100, 100);
    tracker.pointer(P::Down, 3, std::nanf(""), 10);
    EXPECT_TRUE(tracker.touches().empty());
    EXPECT_FALSE(board.pressed);
    tracker.pointer(P::Down, 1, 100, 100);
    tracker.pointer(P::Move, 1, std::nanf(""), 300);
    tracker.pointer(P::Move, 4, 300, 300);
    EXPECT_FALSE(board.dragging);
    EXPECT_EQ(tracker.touches()[0].x, 100);
}

// Cancel is accepted with NaN coordinates and releases the press without a click.
TEST_F(Touch, CancelReleasesWithoutAClick) {
    const std::size_t lines = traces();
    tracker.pointer(P::Down, 1, 100, 100);
    tracker.pointer(P::Cancel, 1, std::nanf(""), 0);
    EXPECT_FALSE(board.pressed);
    EXPECT_EQ(traces(), lines);
    EXPECT_EQ(tracker.mode(), TouchMode::None);
    EXPECT_TRUE(tracker.touches().empty());
    tracker.pointer(P::Up, 1, 100, 100);  // no longer down
    EXPECT_EQ(traces(), lines);
}

}  // namespace
}  // namespace chess
