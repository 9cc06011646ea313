// Which control, menu item or notice button lies under a point, and what the pointer
// presses or hovers now.
#include <cmath>
#include <string>

#include "ui/shell/mobile_shell.h"

namespace chess {

// Slots 0 to 3 are the layout's slots. Slot 4 is the multiplayer control, and it counts only while
// shown.
std::optional<std::int64_t> MobileShell::slotAt(float x, float y) const {
    for (std::int64_t slot = 0; slot < 4; ++slot)
        if (contains(layout_.slots[std::size_t(slot)], x, y)) return slot;
    if (layout_.multiplayerShown && contains(layout_.multiplayer, x, y)) return 4;
    return std::nullopt;
}

// Slot 4 maps to the multiplayer rect, and any other value indexes layout_.slots directly.
UiRect MobileShell::slotRect(std::int64_t slot) const {
    return slot == 4 ? layout_.multiplayer : layout_.slots[std::size_t(slot)];
}

Control MobileShell::controlAtSlot(std::int64_t slot) const {
    return slot == 4 ? Control::Multiplayer : slotControls()[std::size_t(slot)];
}

// Multiplayer has a rect only while shown. Any other control is looked up among the four slots,
// and a control in none of them has no rect.
std::optional<UiRect> MobileShell::controlRect(Control control) const {
    if (control == Control::Multiplayer)
        return layout_.multiplayerShown ? std::optional<UiRect>(layout_.multiplayer) : std::nullopt;
    for (std::size_t slot = 0; slot < 4; ++slot)
        if (slotControls()[slot] == control) return layout_.slots[slot];
    return std::nullopt;
}

std::optional<NoticeButton> MobileShell::noticeButtonAt(float x, float y) const {
    for (const NoticeButtonBox& box : noticeLayout_.buttons)
        if (contains(box.rect, x, y)) return box.button;
    return std::nullopt;
}

const MenuItem* MobileShell::menuItemAt(float x, float y) const {
    if (!contains(menu_.panel, x, y)) return nullptr;
    // The point is made relative to the panel, and the scroll is added so it meets the items'
    // content coordinates. Items with action None, such as headings and text, are never hit.
    const float px = x - menu_.panel.x, py = y - menu_.panel.y + menu_.scroll;
    for (const MenuItem& item : menu_.items)
        if (item.action != MenuAction::None && contains(item.rect, px, py)) return &item;
    return nullptr;
}

std::optional<Control> MobileShell::pressedControl() const {
    // A press shows only while the pointer is still inside its slot and the control is available.
    if (gesture_.gesture != Gesture::ControlPress || !gesture_.inside) return std::nullopt;
    if (!controlAvailable(*board_, gesture_.pressedControl)) return std::nullopt;
    return gesture_.pressedControl;
}

const MenuItem* MobileShell::pressedMenuRow() const {
    if (gesture_.gesture != Gesture::MenuPress || gesture_.moved || !menu_.open) return nullptr;
    const MenuItem* item = menuItemAt(gesture_.pressX, gesture_.pressY);
    // The row stays highlighted only while the current point is on the same item as the press, so
    // sliding off the row drops the highlight.
    return item == menuItemAt(gesture_.currentX, gesture_.currentY) ? item : nullptr;
}

bool MobileShell::onShownNotice(float x, float y) const { return notice_ && contains(noticeLayout_.card, x, y); }

// Hover counts only with a known point and no gesture under way.
bool MobileShell::hoverIdle() const { return hoverPoint_ && gesture_.gesture == Gesture::Idle; }

bool MobileShell::hoverCountsAt(float x, float y) const { return hoverIdle() && !onShownNotice(x, y); }

std::optional<std::int64_t> MobileShell::hoveredControl() const {
    if (menu_.open || !hoverIdle() || onShownNotice(hoverPoint_->x, hoverPoint_->y)) return std::nullopt;
    const std::optional<std::int64_t> slot = slotAt(hoverPoint_->x, hoverPoint_->y);
    if (slot && !controlAvailable(*board_, controlAtSlot(*slot))) return std::nullopt;
    return slot;
}

const MenuItem* MobileShell::hoveredMenuItem() const {
    if (!menu_.open || !hoverIdle() || onShownNotice(hoverPoint_->x, hoverPoint_->y)) return nullptr;
    return menuItemAt(hoverPoint_->x, hoverPoint_->y);
}

std::optional<NoticeButton> MobileShell::hoveredNoticeButton() const {
    if (!hoverIdle() || !notice_) return std::nullopt;
    return noticeButtonAt(hoverPoint_->x, hoverPoint_->y);
}

// Hover is tried in order: the notice buttons, then the controls, then the menu items. An empty
// string means nothing is hovered.
std::string MobileShell::hoveredElement() const {
    if (const std::optional<NoticeButton> button = hoveredNoticeButton())
        return "notice:" + std::string(noticeButtonName(*button));
    if (const std::optional<std::int64_t> slot = hoveredControl())
        return "control:" + std::string(controlName(controlAtSlot(*slot)));
    if (const MenuItem* item = hoveredMenuItem()) return "menu:" + item->label;
    return {};
}

void MobileShell::hoverAt(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    hoverPoint_ = UiPoint{x, y};
    hover();
}

void MobileShell::hoverClear() {
    hoverPoint_.reset();
    hover();
}

void MobileShell::hover() {
    std::string element = hoveredElement();
    // The hover is logged only when the hovered element changes.
    if (element == hovered_) return;
    log("ui hover " + (element.empty() ? std::string("none") : element));
    hovered_ = std::move(element);
}

}  // namespace chess
