#pragma once

#include <cstdint>

namespace chess {

// Safe-area insets in points; the desktop has none.
struct Insets {
    float top = 0, left = 0, bottom = 0, right = 0;
};

// What the shell is configured with.
struct ScreenMetrics {
    float width = 0, height = 0;  // window size in points
    float insetTop = 0, insetLeft = 0, insetBottom = 0, insetRight = 0;
    float scale = 1;    // framebuffer pixels per point
    float uiScale = 1;  // factor on every text size
    bool tablet = false;

    Insets insets() const { return {insetTop, insetLeft, insetBottom, insetRight}; }
};

// The shorter window side decides between the phone and the tablet sets; the scale comes
// from the widths alone.
ScreenMetrics screenMetricsFor(std::int32_t windowWidth, std::int32_t windowHeight, std::int32_t framebufferWidth);

// A set of layout constants, in points.
struct ShellMetrics {
    float margin;            // around the board area and the control area
    float statusLineHeight;  // least height of one status line
    float statusPadding;     // inside the status area, every side
    float controlSize;       // preferred control width and height
    float controlGap;        // between controls, notice buttons, a row label and its badge
    float minControlGap;     // least gap the fitting may use
    float minControlSize;    // least control size the fitting may use
    std::int32_t portraitStatusLines;
    std::int32_t landscapeStatusLines;
    float textSize;           // status, labels, menu rows, notices (times uiScale)
    float smallTextSize;      // the version line (times uiScale)
    float labelPadding;       // horizontal, inside a control, row or notice button
    float cornerRadius;       // controls, rows, notice buttons
    float panelCornerRadius;  // menu panel and notice
    float panelMargin;        // between the menu area and the panel or notice
    float panelMaxWidth;
    float panelPadding;
    float rowHeight;       // least menu row or notice button height; one wheel step
    bool stretchControls;  // portrait controls widen to fill the row
};

constexpr ShellMetrics phoneMetrics() {
    return {12, 20, 6, 56, 8, 4, 48, 1, 3, 16, 13, 6, 6, 8, 16, 400, 16, 48, true};
}

// Larger preferred sizes, but smaller least sizes than the phone set.
constexpr ShellMetrics tabletMetrics() {
    return {12, 22, 7, 64, 12, 6, 44, 1, 3, 17.6f, 14, 8, 8, 10, 20, 440, 20, 44, false};
}

}  // namespace chess
