#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "board/image.h"

namespace chess {

// The least spread of luminance a frame must show not to count as blank.
inline constexpr double kMinFrameStdDev = 8;

// The standard deviation of Rec. 709 luminance (0.2126 R + 0.7152 G + 0.0722 B, bytes)
// over all pixels; alpha does not count. 0 for an empty image.
double luminanceStdDev(const Image& image);

// Writes the frame as PNG (whatever it shows), then tests it for blankness and prints the
// PASS line (the path as given, size, frame count and spread) or the blank-frame FAIL line.
// Returns whether it passed; throws when the PNG cannot be written.
bool saveScreenshot(const std::string& path, const Image& image, int frames, std::ostream& out);

}  // namespace chess
