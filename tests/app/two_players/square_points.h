#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "board/camera.h"
#include "board/image.h"
#include "rules/piece.h"
#include "rules/position.h"

namespace chess::testing {

// For each square, the pixel of an index image (red = square + 1) that lies deepest inside
// the square's region: the farthest, inside the region, from any pixel of another value. A
// click there picks that square even where pieces cover parts of it. Empty for a square the
// image does not show.
std::array<std::optional<PixelPoint>, 64> deepestSquarePixels(const Image& indexImage);

// Where to click each square of a position on a board view of the given size, seen from a
// side: the pick-out mode of the game (headless, the window's own camera and pieces) renders
// the index image once per position and side.
class SquarePoints {
public:
    explicit SquarePoints(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // Pixels within the board view; nothing, with a test failure, when the square is not seen.
    std::optional<PixelPoint> at(const rules::Position& position, rules::Color side, int width, int height,
                                 int square);

private:
    std::filesystem::path folder_;
    std::map<std::string, std::array<std::optional<PixelPoint>, 64>> known_;
};

}  // namespace chess::testing
