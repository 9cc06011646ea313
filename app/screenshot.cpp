#include "app/screenshot.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

#include "board/gl.h"
#include "board/png.h"

namespace chess {

Image readBackBuffer(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
    std::vector<std::uint8_t> bottomUp(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.pixels[std::size_t(y) * row], &bottomUp[std::size_t(height - 1 - y) * row], row);
    return image;
}

double luminanceStdDev(const Image& image) {
    const std::size_t count = image.pixels.size() / 4;
    if (count == 0) return 0;
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        const double y = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        sum += y;
        squares += y * y;
    }
    const double mean = sum / double(count);
    const double variance = squares / double(count) - mean * mean;
    return variance > 0 ? std::sqrt(variance) : 0;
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
