#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/camera.h"

namespace chess::testing {

// Readers of the window's report lines (layout, controls, menu, notice, account), as the
// window tests click by them.

// The rectangle that follows the last `label` in the output: "x,y wxh" (points or pixels).
inline PixelRect rectAfter(const std::string& out, const std::string& label) {
    const std::size_t at = out.rfind(label);
    PixelRect r;
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at + label.size(), "%d,%d %dx%d", &r.x, &r.y, &r.w, &r.h) != 4)
        ADD_FAILURE() << "no rectangle after '" << label << "' in\n" << out;
    return r;
}

// The point after "centre " that follows the last `label` in the output.
inline PixelPoint centreAfter(const std::string& out, const std::string& label) {
    const std::size_t at = out.rfind(label);
    const std::size_t centre = at == std::string::npos ? at : out.find("centre ", at);
    int x = 0, y = 0;
    if (centre == std::string::npos || std::sscanf(out.c_str() + centre, "centre %d,%d", &x, &y) != 2)
        ADD_FAILURE() << "no centre after '" << label << "' in\n" << out;
    return {float(x), float(y)};
}

// The address the game printed for the browser ("--browser print"), the newest one.
inline std::string browseUrl(const std::string& out) {
    const std::string prefix = "account: browse: ";
    const std::size_t at = out.rfind(prefix);
    if (at == std::string::npos) return {};
    const std::size_t from = at + prefix.size();
    return out.substr(from, out.find('\n', from) - from);
}

}  // namespace chess::testing
