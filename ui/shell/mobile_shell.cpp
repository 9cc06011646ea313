/*
 * Builds the shell and lays out its status line, controls, menu page and notice in points. The
 * calls form a chain: configure stores the metrics and calls layOut, layOut computes the shell
 * layout and calls rebuild, and rebuild lays out the menu for the new board and menu area and then
 * the notice.
 */
#include "ui/shell/mobile_shell.h"

#include <algorithm>
#include <cmath>

#include "board/hot_seat.h"
#include "ui/menu/menu_layout.h"
#include "ui/shell/board_top.h"
#include "ui/text/text_measures.h"

namespace chess {
namespace {

float clampUiScale(float uiScale) {
    // NaN, infinities and values below 1 become 1, and values above 2 become 2, so 2.5 gives 2 and
    // 1.25 stays.
    if (!std::isfinite(uiScale) || uiScale < 1) return 1;
    return uiScale > 2 ? 2 : uiScale;
}

}  // namespace

MobileShell::MobileShell(HotSeat* board, const ui::TextAtlas* atlas, std::string version, ShellCallbacks callbacks,
                         float dragThreshold)
    : board_(board),
      atlas_(atlas),
      version_(std::move(version)),
      callbacks_(std::move(callbacks)),
      tracker_(board, 1, dragThreshold),
      opponent_(opponentChoiceOf(board->opponentSide)) {}

bool MobileShell::configure(const ScreenMetrics& metrics) {
    screen_ = metrics;
    screen_.uiScale = clampUiScale(metrics.uiScale);
    metrics_ = metrics.tablet ? tabletMetrics() : phoneMetrics();
    layOut();
    // Uses the raw metrics' scale, not the UI scale; the layout has already been replaced whatever
    // this returns.
    return tracker_.setPointerScale(metrics.scale);
}

void MobileShell::layOut() {
    const float textSize = screen_.uiScale * metrics_.textSize;
    // Falls back to 1 in the same way as drawnBoardTop, and the callback holds its own copy of the
    // scale.
    const float scale = std::isfinite(screen_.scale) && screen_.scale > 0 ? screen_.scale : 1;
    const BoardTopFunction boardTop = [scale](float w, float h) { return drawnBoardTop(w, h, scale); };
    layout_ = layOutShell(screen_.width, screen_.height, screen_.insets(), metrics_,
                          measuredStatusTextHeight(*atlas_, textSize), boardTop, widestStatusWord(*atlas_, textSize),
                          account_.has_value());
    rebuild();
}

void MobileShell::rebuild() {
    const MenuEntryList entries = buildOnlineMenu();
    MenuLayout laid = layOutMenuItems({menu_.page, metrics_, screen_.uiScale, layout_.board,
                                       layout_.menuArea(screen_.insets(), screen_.width, screen_.height), *atlas_,
                                       opponent_, strength_, account_, version_, multiplayerCount_, entries});
    menu_.items = std::move(laid.items);
    menu_.panel = laid.panel;
    menu_.contentHeight = laid.contentHeight;
    menu_.largestScroll = laid.largestScroll;
    // Clamped after the new layout so that a page that got shorter cannot stay scrolled past its
    // end: scroll 300 with largestScroll 120 becomes 120.
    menu_.scroll = std::min(menu_.largestScroll, std::max(0.0f, menu_.scroll));
    updateNotice();
}

PixelRect MobileShell::boardPixels() const { return boardPixelsOf(layout_.board, screen_.scale); }

const std::array<Control, 4>& MobileShell::slotControls() const {
    return onlineGame_ ? kOnlineControls : kLocalControls;
}

}  // namespace chess
