/*
 * Turns window and framebuffer sizes into screen metrics, with negative window sizes read as zero.
 */
#include "ui/shell/shell_metrics.h"

#include <algorithm>

namespace chess {

ScreenMetrics screenMetricsFor(std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t framebufferWidth) {
    ScreenMetrics metrics;
    metrics.width = float(std::max(0, windowWidth));
    metrics.height = float(std::max(0, windowHeight));
    // The scale stays 1 unless both widths are positive; for example, 390 points over 1170 pixels
    // gives 3.
    if (windowWidth > 0 && framebufferWidth > 0) metrics.scale = float(framebufferWidth) / float(windowWidth);
    metrics.tablet = std::min(metrics.width, metrics.height) >= 600;
    return metrics;
}

}  // namespace chess
