/*
 * Finds how far down the drawn board begins by projecting the board's four outer corners, and a
 * king-height point over each of the 64 square centres, through the start-view camera and keeping
 * the smallest screen y. Sizes are turned into whole pixels first, so the camera sees the
 * framebuffer the board is drawn into.
 */
#include "ui/shell/board_top.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/camera.h"

namespace chess {
namespace {

// Sizes beyond any screen are taken as no area rather than rounded out of range.
constexpr float kLargestPixels = 1e6f;

int pixelSize(float points, float scale) {
    const float pixels = points * scale;
    // The negated test also sends NaN to 0.
    if (!(pixels > 0) || pixels > kLargestPixels) return 0;
    return int(std::lroundf(pixels));
}

}  // namespace

float drawnBoardTop(float width, float height, float scale) {
    const float s = std::isfinite(scale) && scale > 0 ? scale : 1;
    const int pw = pixelSize(width, s), ph = pixelSize(height, s);
    if (pw <= 0 || ph <= 0) return 0;
    const Camera camera = orbitCamera(startOrbit(pw, ph, s));
    float top = std::numeric_limits<float>::max();
    const auto consider = [&](Vec3 point) { top = std::min(top, camera.project(point, pw, ph).y); };
    for (float x : {-kBoardHalf, kBoardHalf})
        for (float z : {-kBoardHalf, kBoardHalf}) consider({x, 0.004f, z});
    const float king = pieceHeight(rules::PieceType::King);
    for (int file = 0; file < 8; ++file) {
        for (int rank = 0; rank < 8; ++rank) {
            const SquareXZ centre = squareCentre(file, rank);
            consider({centre.x, king, centre.z});
        }
    }
    // Divided by the scale to give points: a top at pixel 300 at scale 2 is 150 pt.
    return top <= 0 ? 0 : top / s;
}

}  // namespace chess
