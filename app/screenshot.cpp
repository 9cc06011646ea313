#include "app/screenshot.h"

#include <cmath>
#include <ostream>

#include "board/assets/png.h"

namespace chess {

double luminanceStdDev(const Image& image) {
    // Sums of 10000 Y in whole numbers: exact, so a uniform frame gives exactly 0 however large.
    const std::uint64_t count = image.pixels.size() / 4;
    if (count == 0) return 0;
    unsigned __int128 sum = 0, squares = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        const std::uint64_t y = 2126u * p[0] + 7152u * p[1] + 722u * p[2];
        sum += y;
        squares += y * y;
    }
    const unsigned __int128 spread = count * squares - sum * sum;  // N² times the variance, never negative
    return std::sqrt(double(spread) / (double(count) * double(count) * 1e8));
}

bool saveScreenshot(const std::string& path, const Image& image, int frames, std::ostream& out) {
    writePng(path, image);  // first, so that the file is there whatever the test finds
    const double spread = luminanceStdDev(image);
    if (spread >= kMinFrameStdDev) {
        out << "zirn-chess: PASS " << path << ' ' << image.width << 'x' << image.height << " frames " << frames
            << " stddev " << spread << '\n';
        return true;
    }
    out << "zirn-chess: FAIL blank frame: luminance stddev " << spread << " (min " << kMinFrameStdDev << ")\n";
    return false;
}

}  // namespace chess
