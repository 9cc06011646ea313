#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace chess {

// RGBA8 pixels, rows from the top row down, no padding: the form of every read-back,
// screenshot and decoded PNG.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool wellFormed() const {
        return width > 0 && height > 0 &&
               pixels.size() == std::size_t(width) * std::size_t(height) * 4;
    }
    // The four bytes of pixel (x, y), y from the top.
    const std::uint8_t* pixel(int x, int y) const { return &pixels[(std::size_t(y) * std::size_t(width) + x) * 4]; }
};

}  // namespace chess
