/*
 * Computes where the board, the status area and the control slots lie, in points. The controls go
 * under the board when the window is at least as tall as wide, and in a column right of the board
 * otherwise. layOutShell picks the orientation and fills the layout through one of the two
 * helpers. Both helpers use fitControls, which shrinks the gaps first and then the control size.
 * layOutShell then checks the rectangles with layoutFits and combines both results into fits.
 * menuArea reads the finished status or controls rectangle, so it depends on a layout that
 * layOutShell filled.
 */
#include "ui/shell/shell_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace chess {
namespace {

// The size and gap chosen for a run of controls, and whether the run fits the length at those
// values.
struct ControlFit {
    float size;
    float gap;
    bool fits;
};

// n controls with g gaps in a length: the gap gives way first, then the size.
ControlFit fitControls(int n, int g, float length, const ShellMetrics& m) {
    const float count = float(n), gaps = float(g);
    const float need = count * m.controlSize + gaps * m.controlGap;
    if (need <= length) return {m.controlSize, m.controlGap, true};
    // The gap shrinks by the shortfall shared over the gaps, never below minControlGap. With phone
    // metrics, four controls in 240 points need 248, so the gap becomes 8 - 8/3 ≈ 5.33, and 224 +
    // 16 = 240 fits.
    const float gap = std::max(m.minControlGap, m.controlGap - (need - length) / gaps);
    if (count * m.controlSize + gaps * gap <= length) return {m.controlSize, gap, true};
    // Only with the gap at its least does the size shrink, by the remaining shortfall per control
    // and not below minControlSize. In 220 points: 56 - (236 - 220) / 4 = 52, and 208 + 12 = 220
    // fits.
    const float size =
        std::max(m.minControlSize, m.controlSize - (count * m.controlSize + gaps * m.minControlGap - length) / count);
    // The 0.001 slack keeps float rounding from failing an exact fit, so fits is false only when
    // the least size still overflows.
    return {size, m.minControlGap, count * size + gaps * m.minControlGap <= length + 0.001f};
}

void layOutPortrait(ShellLayout& out, float availW, float availH, const Insets& insets, const ShellMetrics& m,
                    const StatusHeightFunction& statusTextHeight, const BoardTopFunction& boardTop, bool& fitted) {
    const bool mp = out.multiplayerShown;
    const float contentW = std::max(0.0f, availW - 2 * m.margin);
    const float measured = statusTextHeight ? statusTextHeight(std::max(0.0f, contentW - 2 * m.statusPadding)) : 0;
    // The status is as tall as the measured text or the configured least lines, whichever is
    // taller, plus padding above and below.
    const float statusH = std::max(measured, float(m.portraitStatusLines) * m.statusLineHeight) + 2 * m.statusPadding;
    const ControlFit fit = fitControls(4, 3, contentW, m);
    const float c = fit.size, gp = fit.gap;
    fitted = fit.fits;
    // A gap above and below the row; the Multiplayer button adds a row and a gap.
    const float controlsH = 2 * gp + (mp ? 2 * c + gp : c);
    // The board is square: its side is the content width, unless the height left after status,
    // controls and two margins is smaller.
    const float boardSide = std::min(contentW, std::max(0.0f, availH - statusH - controlsH - 2 * m.margin));
    const float used = boardSide + 2 * m.margin + statusH + controlsH;
    // This is negative when nothing fits, and then both spares end up zero.
    const float spare = availH - used;

    out.topSpare = spare > 0 ? spare * 0.5f : 0;
    if (boardTop) {
        // Centre what is seen, from the top of the drawn board to the bottom of the controls
        // less the last gap, rather than the board area itself.
        const float v = boardTop(contentW, boardSide);
        // The drawn top is clamped into 0..boardSide, so an out-of-range answer still gives a seen
        // span inside the board area.
        const float visibleTop = m.margin + (v < 0 ? 0 : v <= boardSide ? v : boardSide);
        // The seen span runs from visibleTop to used - gp. The board moves down so that this span
        // sits centred in availH. The offset is kept between 0 and the spare, so the layout never
        // grows past the available height.
        out.topSpare = std::clamp((availH - (used - visibleTop - gp)) * 0.5f - visibleTop, 0.0f, std::max(spare, 0.0f));
    }
    out.bottomSpare = std::max(spare, 0.0f) - out.topSpare;

    const float x0 = insets.left + m.margin;
    out.board = {x0, insets.top + m.margin + out.topSpare, contentW, boardSide};
    out.status = {x0, out.board.y + boardSide + m.margin, contentW, statusH};
    out.controls = {x0, out.status.y + statusH, contentW, controlsH};
    // With stretching, each slot takes a quarter of the row after the gaps, but never less than
    // the control size; without it, slots are square.
    out.slotWidth = m.stretchControls ? std::max((contentW - 3 * gp) * 0.25f, c) : c;
    const float rowW = 4 * out.slotWidth + 3 * gp;
    // The row is centred, and a row wider than the content starts at the content's left edge.
    const float rowX = x0 + std::max(0.0f, (contentW - rowW) * 0.5f);
    // The Multiplayer button takes the first row, which pushes the four slots to the second.
    const float rowY = out.controls.y + gp + (mp ? c + gp : 0);
    for (int i = 0; i < 4; ++i)
        out.slots[std::size_t(i)] = {rowX + float(i) * (out.slotWidth + gp), rowY, out.slotWidth, c};
    if (mp) out.multiplayer = {rowX, out.controls.y + gp, rowW, c};
    out.controlSize = c;
    out.gap = gp;
}

void layOutLandscape(ShellLayout& out, float availW, float availH, const Insets& insets, const ShellMetrics& m,
                     const StatusHeightFunction& statusTextHeight, float widestWord, bool& fitted) {
    const bool mp = out.multiplayerShown;
    // The column fits the widest status word with its padding, but is never narrower than the 2 by
    // 2 grid of controls.
    float side = widestWord > 0 ? widestWord + 2 * m.statusPadding : 0;
    side = std::max(side, 2 * m.controlSize + m.controlGap);
    const float colH = std::max(0.0f, availH - 2 * m.margin);
    const float measured = statusTextHeight ? statusTextHeight(std::max(0.0f, side - 2 * m.statusPadding)) : 0;
    const float statusH = std::max(measured, float(m.landscapeStatusLines) * m.statusLineHeight) + 2 * m.statusPadding;
    const int rows = mp ? 3 : 2;
    // Each row counts one gap, including the gap between the status and the top row, in the height
    // left under the status.
    const ControlFit fit = fitControls(rows, rows, colH - statusH, m);
    const float c = fit.size, gp = fit.gap;
    fitted = fit.fits;

    // Three margins: left of the board, between board and column, and right of the column.
    const float boardW = std::max(0.0f, availW - side - 3 * m.margin);
    const float x0 = insets.left + m.margin, y0 = insets.top + m.margin;
    const float sideX = x0 + boardW + m.margin;
    const float bottom = y0 + colH;
    out.board = {x0, y0, boardW, colH};
    out.status = {sideX, y0, side, statusH};
    out.controls = {sideX, y0, side, colH};
    out.slotWidth = c;
    const float gridX = sideX + (side - (2 * c + gp)) * 0.5f;
    // The grid is centred in the column and flush with its bottom: slots 0 and 1 form the upper
    // row, 2 and 3 the lower.
    out.slots[0] = {gridX, bottom - 2 * c - gp, c, c};
    out.slots[1] = {gridX + c + gp, bottom - 2 * c - gp, c, c};
    out.slots[2] = {gridX, bottom - c, c, c};
    out.slots[3] = {gridX + c + gp, bottom - c, c, c};
    // The Multiplayer button sits a gap above the grid and is as wide as the grid.
    if (mp) out.multiplayer = {gridX, bottom - 3 * c - 2 * gp, 2 * c + gp, c};
    out.controlSize = c;
    out.gap = gp;
}

// Non-finite and far-off edges stay within int32 so that sizes never overflow.
std::int32_t pixelEdge(float points) {
    if (!std::isfinite(points)) return 0;
    return std::int32_t(std::lroundf(std::clamp(points, -1e9f, 1e9f)));
}

// Edges count as inside, unlike the half-open contains, so a rectangle reaching the far edge still
// fits.
bool inside(const UiRect& r, float x0, float y0, float x1, float y1) {
    return r.x >= x0 && r.y >= y0 && r.x + r.w <= x1 && r.y + r.h <= y1;
}

}  // namespace

UiRect ShellLayout::menuArea(const Insets& insets, float width, float height) const {
    const float availW = std::max(0.0f, width - insets.left - insets.right);
    const float availH = std::max(0.0f, height - insets.top - insets.bottom);
    // Portrait uses the safe width from the top inset down to the status line; landscape uses the
    // safe height up to the control column.
    if (portrait) return {insets.left, insets.top, availW, std::max(0.0f, status.y - insets.top)};
    return {insets.left, insets.top, std::max(0.0f, controls.x - insets.left), availH};
}

ShellLayout layOutShell(float width, float height, const Insets& insets, const ShellMetrics& metrics,
                        const StatusHeightFunction& statusTextHeight, const BoardTopFunction& boardTop,
                        float widestWord, bool multiplayerShown) {
    ShellLayout out;
    out.multiplayerShown = multiplayerShown;
    const float availW = std::max(0.0f, width - insets.left - insets.right);
    const float availH = std::max(0.0f, height - insets.top - insets.bottom);
    // A square window counts as portrait.
    out.portrait = height >= width;
    bool fitted = true;
    if (out.portrait) {
        layOutPortrait(out, availW, availH, insets, metrics, statusTextHeight, boardTop, fitted);
    } else {
        layOutLandscape(out, availW, availH, insets, metrics, statusTextHeight, widestWord, fitted);
    }
    // fits needs both the control fitting and every checked rectangle lying in the safe area.
    out.fits = fitted && layoutFits(out, insets, availW, availH);
    return out;
}

bool layoutFits(const ShellLayout& layout, const Insets& insets, float availableWidth, float availableHeight) {
    const float x0 = insets.left - 0.001f, y0 = insets.top - 0.001f;
    const float x1 = insets.left + availableWidth + 0.001f, y1 = insets.top + availableHeight + 0.001f;
    // Written as a negation, the test also rejects NaN sizes.
    if (!(layout.board.w > 0 && layout.board.h > 0)) return false;
    const auto within = [&](const UiRect& r) { return inside(r, x0, y0, x1, y1); };
    if (!within(layout.board) || !within(layout.status)) return false;
    if (!std::all_of(layout.slots.begin(), layout.slots.end(), within)) return false;
    // The controls rectangle itself is not checked, and the Multiplayer button only counts while
    // it is shown.
    return !layout.multiplayerShown || within(layout.multiplayer);
}

// Rounding edges instead of the size keeps the pixels on the rounded span. For example, x 10.3 and
// w 20.4 at scale 1 give edges 10 and 31 and a width of 21, where rounding the size would give 20.
PixelRect boardPixelsOf(const UiRect& board, float scale) {
    const std::int32_t x0 = pixelEdge(board.x * scale), y0 = pixelEdge(board.y * scale);
    const std::int32_t x1 = pixelEdge((board.x + board.w) * scale), y1 = pixelEdge((board.y + board.h) * scale);
    // Inverted or NaN edges, which become 0, leave a width or height of zero rather than a
    // negative one.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace chess
