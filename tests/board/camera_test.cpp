/*
 * Checks the board geometry and camera maths: square centres, piece heights, look-at and
 * perspective matrices with the inverse of their product, and projection of world points to
 * pixels. It also covers casting pixels back as rays onto the board plane, the distance that just
 * fits the board in view, and the start view chosen for a window size and pointer scale. Most
 * tests go from an OrbitView (yaw, pitch, distance), through orbitCamera, to project, squareAt or
 * boardPointAt.
 */
#include "board/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace chess {
namespace {

TEST(BoardGeometry, SquareCentresAndPieceHeights) {
    // Square 0 has its centre at x -0.21, z +0.21 and square 63 at the opposite corner. With
    // centres 3.5 squares from the middle, each square is 0.06 wide, so the squares' outer edge is
    // at 4 × 0.06 = 0.24.
    EXPECT_FLOAT_EQ(centreOfSquare(0).x, -0.21f);
    EXPECT_FLOAT_EQ(centreOfSquare(0).z, 0.21f);
    EXPECT_FLOAT_EQ(centreOfSquare(63).x, 0.21f);
    EXPECT_FLOAT_EQ(centreOfSquare(63).z, -0.21f);
    EXPECT_FLOAT_EQ(kBoardHalf, 0.26f);
    // A value past the last piece type gets height zero, like None.
    EXPECT_EQ(pieceHeight(rules::PieceType::None), 0.0f);
    EXPECT_EQ(pieceHeight(rules::PieceType(7)), 0.0f);
    EXPECT_LT(pieceHeight(rules::PieceType::Rook), pieceHeight(rules::PieceType::Knight));
}

TEST(BoardGeometry, InverseUndoesTheViewProjection) {
    const Mat4 m = viewProjection(orbitCamera({-130, 55, 1.1f}), 800, 600);
    // The inverse times the matrix must be the identity to within 1e-4 in every entry.
    const Mat4 product = inverse(m) * m;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(product.at(row, column), row == column ? 1.0f : 0.0f, 1e-4f) << row << "," << column;
}

TEST(BoardGeometry, LookAtAndPerspectiveFollowTheirDefinitions) {
    const Camera camera = defaultCamera();
    const Mat4 view = lookAt(camera);
    // The eye maps to the origin, the target onto the negative z axis.
    const Vec3 eye = transformPoint(view, camera.eye), target = transformPoint(view, camera.target);
    EXPECT_NEAR(length(eye), 0, 1e-6f);
    EXPECT_NEAR(target.x, 0, 1e-6f);
    EXPECT_NEAR(target.y, 0, 1e-6f);
    EXPECT_NEAR(target.z, -length(camera.target - camera.eye), 1e-6f);
    const Mat4 projection = perspective(camera, 2.0f);
    // 20 degrees in radians. Because the projection's y scale is 1/tan(20°), the vertical field of
    // view is 40 degrees.
    const float t = std::tan(20 * 0.017453292f);
    // The aspect ratio of 2 halves the x scale relative to y.
    EXPECT_FLOAT_EQ(projection.at(0, 0), 1 / (2 * t));
    EXPECT_FLOAT_EQ(projection.at(1, 1), 1 / t);
    EXPECT_FLOAT_EQ(projection.at(3, 2), -1);
    // This is -2·far·near/(far−near) with near 0.05 and far 5, so the divisor is 4.95 and the
    // value is about -0.101.
    EXPECT_FLOAT_EQ(projection.at(2, 3), -2 * 5 * 0.05f / 4.95f);
    // Column 2, row 3 sits at index 2·4+3 = 11 when columns are stored one after another.
    EXPECT_EQ(projection.data()[11], -1) << "column-major storage";
}

TEST(BoardGeometry, DefaultOrbitIsTheDefaultCamera) {
    const OrbitView orbit = defaultOrbit();
    // Worked from the eye (0.24, 0.52, 0.66) and target height -0.04: the offset is (0.24, 0.56,
    // 0.66), with length √0.8068 ≈ 0.898. Pitch is asin(0.56/0.898) ≈ 38.6° and yaw is
    // atan(0.24/0.66) ≈ 20°.
    EXPECT_NEAR(orbit.yaw, 20.0f, 0.05f);
    EXPECT_NEAR(orbit.pitch, 38.6f, 0.05f);
    EXPECT_NEAR(orbit.distance, 0.898f, 0.001f);
    const Camera camera = orbitCamera(orbit);
    EXPECT_NEAR(camera.eye.x, 0.24f, 1e-5f);
    EXPECT_NEAR(camera.eye.y, 0.52f, 1e-5f);
    EXPECT_NEAR(camera.eye.z, 0.66f, 1e-5f);
}

TEST(BoardGeometry, TargetProjectsToTheCentreOfTheView) {
    const Camera camera = defaultCamera();
    EXPECT_EQ(camera.target.y, -0.04f);
    // The target lands on the exact centre pixel, (640, 480) of a 1280×960 view.
    const PixelPoint p = camera.project(camera.target, 1280, 960);
    EXPECT_NEAR(p.x, 640, 1e-3f);
    EXPECT_NEAR(p.y, 480, 1e-3f);
}

// Every square's centre projects to a pixel that the board ray maps back to that square,
// from White's side and from Black's.
TEST(BoardGeometry, SquareAtFindsEverySquareUnderItsCentre) {
    // Yaw 200 looks from the far side, so the same check covers the board seen from Black's end.
    for (const Camera& camera : {defaultCamera(), orbitCamera({200, 50, 0.9f})}) {
        for (int square = 0; square < 64; ++square) {
            const SquareXZ c = centreOfSquare(square);
            const PixelPoint p = camera.project({c.x, 0, c.z}, 1280, 960);
            // Pixel coordinates are truncated with int, as a mouse position would be.
            EXPECT_EQ(camera.squareAt(1280, 960, int(p.x), int(p.y)), square);
        }
    }
}

TEST(BoardGeometry, BoardRayMissesBesideTheSquares) {
    const Camera camera = defaultCamera();
    // The frame, between the squares' edge at 0.24 and the board's at 0.26.
    const PixelPoint frame = camera.project({0, 0, 0.25f}, 1280, 960);
    EXPECT_EQ(camera.squareAt(1280, 960, int(frame.x), int(frame.y)), -1);
    // boardPointAt still returns the plane hit where squareAt gives -1; only the mapping to a
    // square fails.
    const auto hit = camera.boardPointAt(1280, 960, int(frame.x), int(frame.y));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->y, 0);
    EXPECT_NEAR(hit->z, 0.25f, 0.002f);
    // From a low camera the top row of pixels looks above the horizon and never meets the plane.
    const Camera low = orbitCamera({20, 10, 0.9f});
    // With pitch 10 the top pixel row's ray points above the horizon, so there is no hit. The
    // bottom row still meets the plane.
    EXPECT_FALSE(low.boardPointAt(1280, 960, 640, 0));
    EXPECT_EQ(low.squareAt(1280, 960, 640, 0), -1);
    EXPECT_TRUE(low.boardPointAt(1280, 960, 640, 959));
    // A camera level with the board sees the plane edge-on.
    Camera level = camera;
    // With the eye at height 0 looking along the plane, every ray is parallel to it and misses.
    level.eye = {0, 0, 1};
    level.target = {0, 0, 0};
    EXPECT_FALSE(level.boardPointAt(100, 100, 50, 50));
}

TEST(BoardGeometry, FitDistanceKeepsTheBoardAndTallestPieceInView) {
    struct Case {
        float yaw, pitch;
        int width, height;
    };
    for (const Case& c : {Case{20, 38.6f, 1280, 960}, Case{200, 60, 390, 844}, Case{-75, 15, 2000, 300}}) {
        const float fit = fitDistance(c.yaw, c.pitch, float(c.width) / float(c.height));
        const Camera camera = orbitCamera({c.yaw, c.pitch, fit});
        float margin = std::numeric_limits<float>::max();
        // The eight corners of a box over the board, at heights 0 and 0.095, are projected.
        for (float x : {-0.26f, 0.26f})
            for (float z : {-0.26f, 0.26f})
                for (float y : {0.0f, 0.095f}) {
                    const PixelPoint p = camera.project({x, y, z}, c.width, c.height);
                    // The margin is the smallest distance from any projected corner to any view
                    // edge. A negative margin would mean a corner falls outside the view.
                    margin = std::min({margin, p.x, p.y, float(c.width) - p.x, float(c.height) - p.y});
                }
        // Inside the view, and touching its edge: no closer distance would do.
        EXPECT_NEAR(margin, 0, 0.05f) << c.yaw << " " << c.pitch;
    }
}

TEST(BoardGeometry, StartViewForPhoneDesktopAndTinySizes) {
    const OrbitView standard = defaultOrbit();
    // A 1280×960 desktop keeps the standard orbit unchanged: the smallest square is about 45
    // points and the zoom-out limit is 1.2.
    const StartView desktop = startView(1280, 960, 1);
    EXPECT_EQ(desktop.yaw, standard.yaw);
    EXPECT_EQ(desktop.pitch, standard.pitch);
    EXPECT_EQ(desktop.distance, standard.distance);
    EXPECT_NEAR(desktop.fitDistance, 0.89f, 0.005f);
    EXPECT_NEAR(desktop.smallestSquarePoints, 45, 0.5f);
    EXPECT_EQ(desktop.maxDistance, 1.2f);
    EXPECT_FALSE(desktop.tooSmall);

    // In a 390×844 portrait view at the standard pitch, the fitted smallest square is about 21
    // pixels, under the 22 the tests require. The start view therefore tilts up to about 40.57°
    // and sits at its fit distance, with zoom out allowed to 1.3 times that.
    const StartView phone = startView(390, 844, 1);
    EXPECT_NEAR(
        smallestSquarePixels({standard.yaw, standard.pitch, fitDistance(standard.yaw, standard.pitch, 390.0f / 844.0f)},
                             390, 844),
        21, 0.5f);
    EXPECT_NEAR(phone.pitch, 40.57f, 0.01f);
    EXPECT_EQ(phone.distance, phone.fitDistance);
    EXPECT_GE(phone.smallestSquarePoints, 22);
    EXPECT_NEAR(phone.maxDistance, 1.3f * phone.fitDistance, 1e-6f);
    EXPECT_FALSE(phone.tooSmall);

    const StartView tiny = startView(100, 80, 1);
    // A view too small for any pitch stops at 75° and is flagged tooSmall.
    EXPECT_EQ(tiny.pitch, 75);
    EXPECT_TRUE(tiny.tooSmall);
    EXPECT_LT(tiny.smallestSquarePoints, 22);
}

TEST(BoardGeometry, StartViewPointerScale) {
    // Twice the pixels per point asks for twice the pixels per square.
    const StartView dense = startView(780, 1688, 2);
    // At scale 2 with twice the pixels, the chosen pitch lands within 0.15° of the scale-1 phone
    // view.
    EXPECT_NEAR(dense.pitch, startView(390, 844, 1).pitch, 0.15f);
    EXPECT_GE(dense.smallestSquarePoints, 22);
    // A scale that is no scale counts as 1, and sizes below 1 as 1.
    const StartView plain = startView(390, 844, 1);
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const StartView view = startView(390, 844, bad);
        EXPECT_EQ(view.pitch, plain.pitch);
        EXPECT_EQ(view.smallestSquarePoints, plain.smallestSquarePoints);
    }
    // Zero and negative sizes give the same pitch as a 1×1 view.
    EXPECT_EQ(startView(0, -5, 1).pitch, startView(1, 1, 1).pitch);
    EXPECT_TRUE(startView(0, -5, 1).tooSmall);
    const OrbitView orbit = startOrbit(390, 844, 1);
    // startOrbit is the yaw, pitch and distance part of startView.
    EXPECT_EQ(orbit, (OrbitView{plain.yaw, plain.pitch, plain.distance}));
}

}  // namespace
}  // namespace chess
