/*
 * Builds the board camera's view and projection matrices, maps world points to framebuffer pixels,
 * and casts pixel rays back onto the board plane y = 0 to find the square under the pointer.
 * lookAt and perspective are multiplied in viewProjection; projectWith applies that product
 * forward, and boardPointAt applies its inverse. The orbit functions describe the eye as yaw,
 * pitch and distance about the default camera's target: defaultOrbit reads them off defaultCamera
 * and orbitCamera turns them back into an eye. startView raises the pitch in small steps, using
 * fitDistance and smallestSquarePixels, until the squares are large enough on screen.
 */
#include "board/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chess {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;
// The squares alone span this far from the centre; the frame lies beyond.
constexpr float kSquaresHalf = 4 * kSquareSize;

// Unit vector from the orbit's target toward its eye.
Vec3 orbitDirection(float yaw, float pitch) {
    // Yaw turns about y starting from +z, and pitch lifts toward +y: yaw 0 and pitch 0 give (0, 0,
    // 1), yaw 90 gives (1, 0, 0), and pitch 90 gives (0, 1, 0) for any yaw.
    const float y = yaw * kDegreesToRadians, p = pitch * kDegreesToRadians;
    return {std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
}

}  // namespace

Camera defaultCamera() { return Camera{{0.24f, 0.52f, 0.66f}, {0, -0.04f, 0}, 40, 0.05f, 5}; }

// A right-handed view matrix that puts the eye at the origin looking down -z. The eye must not lie
// straight above or below the target, because the cross product with the y axis then vanishes and
// s has no direction.
Mat4 lookAt(const Camera& camera) {
    const Vec3 f = normalize(camera.target - camera.eye);
    const Vec3 s = normalize(cross(f, Vec3{0, 1, 0}));
    const Vec3 u = cross(s, f);
    Mat4 view;
    // The rows are the camera's right, up and backward axes in world space. Negating f makes
    // points in front of the eye get negative view z.
    const Vec3 rows[3] = {s, u, f * -1.0f};
    for (int row = 0; row < 3; ++row) {
        view.at(row, 0) = rows[row].x;
        view.at(row, 1) = rows[row].y;
        view.at(row, 2) = rows[row].z;
        // The translation column is minus each axis dotted with the eye, so the eye itself maps to
        // the origin.
        view.at(row, 3) = -dot(rows[row], camera.eye);
    }
    view.at(3, 3) = 1;
    return view;
}

// A symmetric frustum in the usual GL form: view z from -near to -far maps to NDC z from -1 to 1,
// and clip w becomes -z. With fovY 40, t = tan 20° ≈ 0.364, so at(1, 1) ≈ 2.75.
Mat4 perspective(const Camera& camera, float aspect) {
    const float t = std::tan(camera.fovY * kDegreesToRadians / 2);
    const float depth = camera.far - camera.near;
    Mat4 projection;
    projection.at(0, 0) = 1 / (aspect * t);
    projection.at(1, 1) = 1 / t;
    projection.at(2, 2) = -(camera.far + camera.near) / depth;
    projection.at(2, 3) = -2 * camera.far * camera.near / depth;
    projection.at(3, 2) = -1;
    return projection;
}

Mat4 viewProjection(const Camera& camera, int width, int height) {
    // The aspect ratio is width over height, so height must be positive to give a finite value.
    // boardPointAt checks this before it calls here.
    return perspective(camera, float(width) / float(height)) * lookAt(camera);
}

PixelPoint projectWith(const Mat4& viewProjection, Vec3 point, int width, int height) {
    const Vec4 clip = viewProjection * Vec4{point.x, point.y, point.z, 1};
    // Divides by w to reach NDC, then maps x from [-1, 1] onto [0, width] and flips y, so NDC y =
    // +1 lands on pixel row 0. A point at the view centre lands on (width / 2, height / 2).
    return {(clip.x / clip.w * 0.5f + 0.5f) * float(width), (0.5f - clip.y / clip.w * 0.5f) * float(height)};
}

PixelPoint Camera::project(Vec3 point, int width, int height) const {
    return projectWith(viewProjection(*this, width, height), point, width, height);
}

// Unprojects the pixel's NDC point on the near plane (z = -1) and on the far plane (z = +1), then
// intersects the line through them with y = 0.
std::optional<Vec3> Camera::boardPointAt(int width, int height, int px, int py) const {
    if (width < 1 || height < 1) return std::nullopt;
    const Mat4 unproject = inverse(viewProjection(*this, width, height));
    // The + 0.5 targets the pixel's centre. For width 800, px 0 gives x = 0.5 / 800 * 2 - 1 ≈
    // -0.99875.
    const float x = (float(px) + 0.5f) / float(width) * 2 - 1;
    const float y = 1 - (float(py) + 0.5f) / float(height) * 2;
    const Vec4 nh = unproject * Vec4{x, y, -1, 1};
    const Vec4 fh = unproject * Vec4{x, y, 1, 1};
    const Vec3 n{nh.x / nh.w, nh.y / nh.w, nh.z / nh.w};
    const Vec3 f{fh.x / fh.w, fh.y / fh.w, fh.z / fh.w};
    const float rise = f.y - n.y;
    // A ray that hardly changes height never meets the plane in usable range. Because the test is
    // written negated, a NaN rise is rejected too.
    if (!(std::fabs(rise) >= 1e-9f)) return std::nullopt;
    const float t = -n.y / rise;
    // A negative t means the plane lies behind the near point, and NaN also fails here. A t above
    // 1, where the hit lies beyond the far plane, is still accepted.
    if (!(t >= 0)) return std::nullopt;
    const Vec3 hit = n + (f - n) * t;
    if (!std::isfinite(hit.x) || !std::isfinite(hit.z)) return std::nullopt;
    // y is set to exactly 0 to discard rounding error from the interpolation.
    return Vec3{hit.x, 0, hit.z};
}

int Camera::squareAt(int width, int height, int px, int py) const {
    const std::optional<Vec3> hit = boardPointAt(width, height, px, py);
    // Points on the frame, or exactly on the outer edge of the squares, count as beside the
    // squares.
    if (!hit || std::fabs(hit->x) >= kSquaresHalf || std::fabs(hit->z) >= kSquaresHalf) return -1;
    const int file = int(std::floor(hit->x / kSquareSize + 4));
    const int rank = int(std::floor(4 - hit->z / kSquareSize));
    // This second range check catches the case where a coordinate just inside the edge still
    // rounds to file or rank 8.
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
    return file + 8 * rank;
}

// Inverts orbitDirection: yaw = atan2(dx, dz) and pitch = asin(dy / distance). Feeding the result
// to orbitCamera therefore rebuilds the default eye, up to rounding.
OrbitView defaultOrbit() {
    const Camera camera = defaultCamera();
    const Vec3 d = camera.eye - camera.target;
    const float distance = length(d);
    return {std::atan2(d.x, d.z) * kRadiansToDegrees, std::asin(d.y / distance) * kRadiansToDegrees, distance};
}

// Only the eye changes; the target, field of view, near and far planes stay as in defaultCamera.
Camera orbitCamera(const OrbitView& orbit) {
    Camera camera = defaultCamera();
    camera.eye = camera.target + orbitDirection(orbit.yaw, orbit.pitch) * orbit.distance;
    return camera;
}

// Finds the smallest orbit distance at which every corner of the box fits inside the view: the
// board's ±kBoardHalf extent in x and z, from height 0 up to the king's height. A corner at offset
// c from the target lies D - dot(c, dir) in front of an eye at distance D. It fits vertically when
// |dot(c, up)| ≤ that depth × tanY, which gives D ≥ along + |dot(c, up)| / tanY, and likewise
// horizontally with tanX. The largest such bound over all 8 corners is returned; the near plane is
// not considered.
float fitDistance(float yaw, float pitch, float aspect) {
    const Vec3 dir = orbitDirection(yaw, pitch);
    const float y = yaw * kDegreesToRadians, p = pitch * kDegreesToRadians;
    // This is the horizontal direction in which orbitDirection moves as the yaw grows. normalize
    // removes the cos(p) factor.
    const Vec3 right = normalize({std::cos(y) * std::cos(p), 0, -std::sin(y) * std::cos(p)});
    // Equals the up vector lookAt derives for this eye, since lookAt's forward axis is -dir.
    const Vec3 up = cross(right, dir * -1.0f);
    const Camera camera = defaultCamera();
    const float tanY = std::tan(camera.fovY * kDegreesToRadians / 2);
    // Clamping the aspect keeps tanX above zero, so the division below stays finite.
    const float tanX = std::max(aspect, 1e-6f) * tanY;
    const float top = pieceHeight(rules::PieceType::King);
    float need = 0;
    for (float x : {-kBoardHalf, kBoardHalf})
        for (float z : {-kBoardHalf, kBoardHalf})
            for (float h : {0.0f, top}) {
                const Vec3 c = Vec3{x, h, z} - camera.target;
                const float along = dot(c, dir);
                need = std::max({need, along + std::fabs(dot(c, up)) / tanY, along + std::fabs(dot(c, right)) / tanX});
            }
    return need;
}

// Returns the shortest side, in pixels, of the screen-space bounding box of each of the 64
// squares, taking the minimum over all of them.
float smallestSquarePixels(const OrbitView& orbit, int width, int height) {
    // Neighbouring squares share corners: project the 9 x 9 corner grid once.
    const Mat4 matrix = viewProjection(orbitCamera(orbit), width, height);
    PixelPoint grid[9][9];
    for (int rank = 0; rank < 9; ++rank)
        for (int file = 0; file < 9; ++file) {
            const SquareXZ c = squareCentre(file, rank);
            const float half = kSquareSize / 2;
            // Entry (file, rank) is the corner offset half a square toward -x and +z from
            // squareCentre(file, rank). Entries 0 to 8 along each axis cover every corner line
            // once.
            grid[rank][file] = projectWith(matrix, {c.x - half, 0, c.z + half}, width, height);
        }
    float smallest = std::numeric_limits<float>::max();
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) {
            const PixelPoint corners[4] = {grid[rank][file], grid[rank][file + 1], grid[rank + 1][file],
                                           grid[rank + 1][file + 1]};
            float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
            for (const PixelPoint& p : corners) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            // A square seen at a steep angle is thin in one direction, so the smaller of the box's
            // width and height is what counts.
            smallest = std::min(smallest, std::min(maxX - minX, maxY - minY));
        }
    return smallest;
}

// Tries pitches from the default one upward in 0.1° steps, stopping at the first pitch whose
// smallest square reaches kMinSquarePoints × scale pixels, or at kMaxStartPitch. The distance is
// never closer than the default one. maxDistance is 1.3 × fit, but at least 1.2. Dividing px by
// scale turns the result back into points: with scale 2 the target is 44 px, and 50 px reports 25
// points.
StartView startView(int width, int height, float pointerScale) {
    float scale = pointerScale;
    // A non-finite, zero or negative pointer scale is treated as 1.
    if (!std::isfinite(scale) || !(scale > 0)) scale = 1;
    const float need = kMinSquarePoints * scale;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float aspect = float(width) / float(height);
    const OrbitView start = defaultOrbit();
    for (int step = 0;; ++step) {
        // The pitch is computed from the step count rather than by adding 0.1 each time, so
        // rounding does not accumulate. The loop ends because g rises by 0.1 on every step until
        // it reaches the cap.
        const float g = start.pitch + float(step) * 0.1f;
        // The last try sits exactly at the cap, even when g overshoots it.
        const float pitch = std::min(g, kMaxStartPitch);
        const float fit = fitDistance(start.yaw, pitch, aspect);
        const float distance = std::max(fit, start.distance);
        const float px = smallestSquarePixels({start.yaw, pitch, distance}, width, height);
        // tooSmall is set only when the capped pitch still falls short of the target.
        const bool steepest = g >= kMaxStartPitch;
        if (need <= px || steepest)
            return {start.yaw, pitch, distance, fit, std::max(1.3f * fit, 1.2f), px / scale, steepest && px < need};
    }
}

// Keeps only the orbit part of startView; fitDistance, maxDistance and the square size are
// dropped.
OrbitView startOrbit(int width, int height, float pointerScale) {
    const StartView view = startView(width, height, pointerScale);
    return {view.yaw, view.pitch, view.distance};
}

}  // namespace chess
