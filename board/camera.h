#pragma once

#include <cstdint>
#include <optional>

#include "board/matrix.h"
#include "board/world.h"

namespace chess {

// Framebuffer pixels, origin top-left: the board's area on the screen.
struct PixelRect {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
};

// A point in pixels, x from the left, y from the top.
struct PixelPoint {
    float x = 0, y = 0;
};

struct Camera {
    Vec3 eye;
    Vec3 target;
    float fovY = 40;  // vertical, degrees
    float near = 0.05f;
    float far = 5;

    PixelPoint project(Vec3 point, int width, int height) const;
    // Where the ray through the centre of pixel (px, py) meets the board plane y = 0.
    std::optional<Vec3> boardPointAt(int width, int height, int px, int py) const;
    // The square under the pixel, -1 beside the squares.
    int squareAt(int width, int height, int px, int py) const;
};

Camera defaultCamera();
Mat4 lookAt(const Camera& camera);
Mat4 perspective(const Camera& camera, float aspect);
// perspective (aspect width / height) times lookAt.
Mat4 viewProjection(const Camera& camera, int width, int height);
// Pixel position of a point under a view-projection matrix for a width x height view.
PixelPoint projectWith(const Mat4& viewProjection, Vec3 point, int width, int height);

// The board camera's orbit about the default target; angles in degrees.
struct OrbitView {
    float yaw = 0;    // about the vertical axis
    float pitch = 0;  // above the board plane
    float distance = 0;

    friend bool operator==(const OrbitView&, const OrbitView&) = default;
};

// The opening orbit for one framebuffer size and pointer scale.
struct StartView {
    float yaw = 0, pitch = 0, distance = 0;
    float fitDistance = 0;           // at that orbit
    float maxDistance = 0;           // largest zoom distance
    float smallestSquarePoints = 0;  // smallest on-screen square at the start orbit
    bool tooSmall = false;           // even the steepest start pitch leaves squares under 22 points
};

inline constexpr float kMinSquarePoints = 22;
inline constexpr float kMaxStartPitch = 75;

OrbitView defaultOrbit();
// The default camera with its eye moved onto the orbit.
Camera orbitCamera(const OrbitView& orbit);
// Smallest distance at which the board and its tallest piece stay in view.
float fitDistance(float yaw, float pitch, float aspect);
float smallestSquarePixels(const OrbitView& orbit, int width, int height);
// The first pitch from the default one upward whose smallest square reaches 22 points.
StartView startView(int width, int height, float pointerScale);
OrbitView startOrbit(int width, int height, float pointerScale);

}  // namespace chess
