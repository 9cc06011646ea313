#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <set>

#include "board/image.h"

namespace chess::testing {

// The red values of a pick image, once every pixel has the index image's form (red 0 to 64,
// green and blue 0, alpha 255); empty, with a failure, at the first pixel that has not.
inline std::set<int> indexImageValues(const Image& image) {
    std::set<int> values;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const auto* p = &image.pixels[i];
        if (p[0] > 64 || p[1] != 0 || p[2] != 0 || p[3] != 255) {
            ADD_FAILURE() << "pixel " << i / 4 << " is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ","
                          << int(p[3]);
            return {};
        }
        values.insert(p[0]);
    }
    return values;
}

}  // namespace chess::testing
