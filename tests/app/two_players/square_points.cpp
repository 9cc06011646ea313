/*
 * Turns a rendered index image into one click point per board square, and caches those points for
 * each position, side and view size. deepestSquarePixels reads each pixel's red byte as square +
 * 1. It runs a two-pass city-block distance transform inside each same-valued region and keeps,
 * for each square, the pixel farthest from that region's edge. On a cache miss, SquarePoints::at
 * has the game program write the index image with --pick-out, then stores all 64 points under a
 * key built from the FEN, the side and the size. A square with no point gives nullopt and a
 * non-fatal test failure.
 */
#include "tests/app/two_players/square_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "board/assets/png.h"
#include "rules/notation.h"
#include "tests/app/program_run.h"

namespace chess::testing {

std::array<std::optional<PixelPoint>, 64> deepestSquarePixels(const Image& image) {
    const int w = image.width, h = image.height;
    // Pixels are 4 bytes each and only byte 0, the red channel, is read, so a region is a run of
    // pixels sharing one red value.
    const auto value = [&](int x, int y) { return image.pixels[(std::size_t(y) * w + x) * 4]; };
    // Distance to the region's edge in city-block steps: 1 on the edge (a neighbour of
    // another value, or the image's border), then two passes that stay inside the region.
    std::vector<int> depth(std::size_t(w) * h, INT_MAX / 2);
    const auto at = [&](int x, int y) -> int& { return depth[std::size_t(y) * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = value(x, y);
            // Pixels on the image border, or next to a different value, start at depth 1. All
            // others keep INT_MAX / 2, which leaves room for the +1 in the passes without
            // overflow.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || value(x - 1, y) != v || value(x + 1, y) != v ||
                value(x, y - 1) != v || value(x, y + 1) != v)
                at(x, y) = 1;
        }
    // The forward pass pulls depth from the left and upper neighbours, and the backward pass below
    // pulls it from the right and lower ones. Both only step between same-valued pixels. For a 5x5
    // block of one value, the outer ring stays 1, the next ring becomes 2 and the centre becomes
    // 3.
    for (int y = 1; y < h; ++y)
        for (int x = 1; x < w; ++x) {
            const int v = value(x, y);
            if (value(x - 1, y) == v) at(x, y) = std::min(at(x, y), at(x - 1, y) + 1);
            if (value(x, y - 1) == v) at(x, y) = std::min(at(x, y), at(x, y - 1) + 1);
        }
    for (int y = h - 2; y >= 0; --y)
        for (int x = w - 2; x >= 0; --x) {
            const int v = value(x, y);
            if (value(x + 1, y) == v) at(x, y) = std::min(at(x, y), at(x + 1, y) + 1);
            if (value(x, y + 1) == v) at(x, y) = std::min(at(x, y), at(x, y + 1) + 1);
        }
    std::array<std::optional<PixelPoint>, 64> points;
    std::array<int, 64> best{};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int square = value(x, y) - 1;
            // Red 0 gives square -1 and is skipped, as is anything above 64. The strict comparison
            // keeps the first pixel in row-major order among equally deep ones. Because best
            // starts at 0, every shown square gets a point.
            if (square < 0 || square >= 64 || at(x, y) <= best[square]) continue;
            best[square] = at(x, y);
            // Adding 0.5 puts the click at the pixel's centre rather than its corner.
            points[square] = PixelPoint{float(x) + 0.5f, float(y) + 0.5f};
        }
    return points;
}

std::optional<PixelPoint> SquarePoints::at(const rules::Position& position, rules::Color side, int width,
                                           int height, int square) {
    const std::string fen = rules::toFen(position);
    // The same position renders differently for each side and size, so all three go into the key.
    const std::string key = fen + (side == rules::Color::Black ? " black " : " white ") + std::to_string(width) + "x" +
                            std::to_string(height);
    auto known = known_.find(key);
    if (known == known_.end()) {
        // Files are numbered by the cache size. A failed run caches nothing, so a retry reuses the
        // same name.
        const std::filesystem::path image = folder_ / ("pick-" + std::to_string(known_.size()) + ".png");
        std::vector<std::string> args = {"--pick-out", image.string(), "--width",  std::to_string(width),
                                         "--height",   std::to_string(height), "--fen", fen};
        if (side == rules::Color::Black) args.insert(args.end(), {"--side", "black"});
        const ProgramRun run = runProgram(kProgram, args);
        if (run.exitCode != 0) {
            ADD_FAILURE() << "the pick-out run failed: " << run.out << run.err;
            return std::nullopt;
        }
        // emplace returns the new entry's iterator, which the lookup below then reads.
        known = known_.emplace(key, deepestSquarePixels(readPng(image))).first;
    }
    const std::optional<PixelPoint> point = known->second[std::size_t(square)];
    // The failure is recorded without stopping the test. The caller gets nullopt and decides what
    // to do.
    if (!point) ADD_FAILURE() << rules::squareName(square) << " is not seen in the index image of " << key;
    return point;
}

}  // namespace chess::testing
