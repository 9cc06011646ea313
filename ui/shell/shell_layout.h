#pragma once

#include <array>
#include <functional>

#include "board/camera.h"
#include "ui/shell/shell_metrics.h"
#include "ui/shell/ui_rect.h"

namespace chess {

// Where the board, the status line and the controls lie, in points.
struct ShellLayout {
    bool portrait = true;  // height >= width
    UiRect board;          // the area the 3D board is drawn into
    UiRect status;
    UiRect controls;  // portrait: the band under the status line; landscape: the column right of the board
    std::array<UiRect, 4> slots{};  // left to right (portrait) or row by row (landscape)
    bool multiplayerShown = false;
    UiRect multiplayer;     // slot 4
    float controlSize = 0;  // height after fitting
    float slotWidth = 0;    // width after fitting and stretching
    float gap = 0;
    float topSpare = 0, bottomSpare = 0;  // portrait only
    bool fits = true;

    // Where the menu panel and the notice may lie: above the status line in portrait, left
    // of the control column in landscape.
    UiRect menuArea(const Insets& insets, float width, float height) const;
};

// Wrap width in points to the height of the tallest status text.
using StatusHeightFunction = std::function<float(float)>;
// Board area width and height to the top of the drawn board within it, in points.
using BoardTopFunction = std::function<float(float, float)>;

// Either function may be empty: no status text height, and a plain halving of the spare
// height in portrait.
ShellLayout layOutShell(float width, float height, const Insets& insets, const ShellMetrics& metrics,
                        const StatusHeightFunction& statusTextHeight, const BoardTopFunction& boardTop,
                        float widestWord, bool multiplayerShown);

// A board with an area, and the board, the status line, the slots and the shown
// Multiplayer button wholly inside the safe area (widened by 0.001).
bool layoutFits(const ShellLayout& layout, const Insets& insets, float availableWidth, float availableHeight);

// A rectangle in points as framebuffer pixels: each edge is rounded, not the size.
PixelRect boardPixelsOf(const UiRect& board, float scale);

}  // namespace chess
