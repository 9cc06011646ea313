/*
 * Turns the shell's current geometry into plain text lines: the screen and layout, the notice card
 * and its buttons, and the open menu's rows with their positions on the screen. Every number
 * passes through formatNumbers and its fixed buffer. The MobileShell overloads only gather the
 * shell's metrics, layout, board pixels and slot controls, and the state that the other functions
 * read.
 */
#include "ui/shell/layout_report.h"

#include <cstdio>

#include "ui/menu/menu_texts.h"
#include "ui/shell/mobile_shell.h"
#include "ui/shell/notice.h"

namespace chess {

std::string formatNumbers(const char* format, double a, double b, double c, double d) {
    char text[96];
    const int written = std::snprintf(text, sizeof text, format, a, b, c, d);
    // A negative return means formatting failed and gives an empty string; a result too long for
    // the buffer is still returned, cut short by snprintf.
    return written < 0 ? std::string() : std::string(text);
}

std::string formatRect(float x, float y, float w, float h) {
    return formatNumbers("%.0f,%.0f %.0fx%.0f pt", x, y, w, h);
}

std::string formatCentre(float x, float y, float w, float h) {
    // The centre is taken in floats before rounding: a slot at x 10 with width 45 gives 32.5,
    // which %.0f prints as 32.
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    return formatNumbers("centre %.0f,%.0f", cx, cy);
}

std::vector<std::string> describeLayout(const MobileShell& shell) {
    return describeLayout(shell.screenMetrics(), shell.layout(), shell.boardPixels(), shell.slotControls());
}

std::vector<std::string> describeLayout(const ScreenMetrics& screen, const ShellLayout& layout, const PixelRect& board,
                                        const std::array<Control, 4>& slotControls) {
    std::vector<std::string> lines;
    lines.push_back(formatNumbers("ui: screen %.0fx%.0f pt at scale %.3f", screen.width, screen.height, screen.scale) +
                    (screen.tablet ? ", tablet" : ", phone"));
    lines.push_back(std::string("ui: layout ") + (layout.portrait ? "portrait" : "landscape") + ", board area " +
                    formatNumbers("%.0f,%.0f %.0fx%.0f px", board.x, board.y, board.w, board.h) + ", status " +
                    formatRect(layout.status) +
                    formatNumbers(", control %.1f gap %.1f pt", layout.controlSize, layout.gap) + ", fits " +
                    (layout.fits ? "yes" : "NO"));
    std::string controls = "ui: controls";
    // There are always four slots, named by slotControls, so during an online game slot 0 reports
    // Resign.
    for (std::size_t i = 0; i < 4; ++i) {
        const UiRect& slot = layout.slots[i];
        controls += i == 0 ? " " : ", ";
        controls += std::string(controlName(slotControls[i])) + " " + formatRect(slot) + " " + formatCentre(slot);
    }
    // Added to the same line only when the layout shows the button.
    if (layout.multiplayerShown)
        controls += ", Multiplayer " + formatRect(layout.multiplayer) + " " + formatCentre(layout.multiplayer);
    lines.push_back(std::move(controls));
    return lines;
}

std::vector<std::string> describeNotice(const MobileShell& shell) {
    if (!shell.notice()) return {"notice: none"};
    const NoticeLayout& layout = shell.noticeLayout();
    std::vector<std::string> lines;
    lines.push_back("notice: " + std::string(noticeKindKey(shell.notice()->kind)) + " at " + formatRect(layout.card));
    for (const NoticeButtonBox& box : layout.buttons)
        lines.push_back("notice: button '" + std::string(noticeButtonName(box.button)) + "' at " +
                        formatRect(box.rect) + " " + formatCentre(box.rect));
    return lines;
}

std::vector<std::string> describeMenu(const MobileShell& shell, std::string_view version) {
    const MenuState& menu = shell.menu();
    const UiRect& panel = menu.panel;
    auto onScreen = [&](const MenuItem& item) {
        // Items are stored relative to the panel, and subtracting the scroll moves them up: an
        // item at y 400 with scroll 120 in a panel at y 80 lies at 360.
        return UiRect{panel.x + item.rect.x, panel.y - menu.scroll + item.rect.y, item.rect.w, item.rect.h};
    };
    std::vector<std::string> lines;
    lines.push_back("menu: " + titleLine(version));
    lines.push_back("menu: panel " + formatRect(panel) +
                    formatNumbers(", content %.1f pt, scroll %.1f of %.1f pt", menu.contentHeight, menu.scroll,
                                  menu.largestScroll));
    // Pages ordered after HowToPlay are taken as the online pages; two passes put all their texts
    // before all their headings.
    if (menu.page > MenuPage::HowToPlay) {
        for (const MenuItem& item : menu.items)
            if (item.kind == MenuItemKind::Paragraph) lines.push_back("menu: online '" + item.label + "'");
        for (const MenuItem& item : menu.items)
            if (item.kind == MenuItemKind::Heading)
                lines.push_back("menu: heading '" + item.label + "' " + formatCentre(onScreen(item)));
    }
    for (const MenuItem& item : menu.items) {
        if (item.action == MenuAction::None) continue;
        const UiRect r = onScreen(item);
        // A row counts as out when any part of it crosses the panel's top or bottom edge, not only
        // when it is wholly hidden.
        const bool out = r.y < panel.y || r.y + r.h > panel.y + panel.h;
        lines.push_back("menu: row '" + item.label + "'" + (item.chosen ? " (chosen)" : "") + " at " + formatRect(r) +
                        " " + formatCentre(r) + (out ? ", scrolled out of the panel" : ""));
    }
    return lines;
}

}  // namespace chess
