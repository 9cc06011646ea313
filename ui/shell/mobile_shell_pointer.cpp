// Input routing: every pointer, wheel and key event reaches the notice first, then the open
// menu (its panel or the scrim around it), the controls and last the board.
#include <algorithm>
#include <cmath>
#include <string>

#include "board/hot_seat.h"
#include "ui/shell/mobile_shell.h"

namespace chess {

// Hover is updated before the Move is sent. The mouse always uses pointer id 0.
void MobileShell::cursorMoved(double x, double y) {
    hoverAt(float(x), float(y));
    pointer(PointerPhase::Move, 0, float(x), float(y));
}

void MobileShell::cursorLeft() { hoverClear(); }

// lastCursor belongs to the caller and is updated here. A later button event at the same point
// therefore sends no second Move.
void MobileShell::mouseButtonAt(bool pressed, std::pair<double, double>& lastCursor, int windowWidth, int windowHeight,
                                double x, double y) {
    // The button may come without a cursor event at its point (a touch screen's tap).
    if (x != lastCursor.first || y != lastCursor.second) {
        lastCursor = {x, y};
        hoverAt(float(x), float(y));
        pointer(PointerPhase::Move, 0, float(x), float(y));
    }
    mouseButton(pressed, windowWidth, windowHeight, x, y);
}

void MobileShell::mouseButton(bool pressed, int windowWidth, int windowHeight, double x, double y) {
    // Bounds are exclusive at the far edge: in an 800-wide window x = 800 is outside. A release
    // outside the window becomes Cancel, which drops the gesture instead of acting on it.
    const bool inWindow = 0 <= x && x < windowWidth && 0 <= y && y < windowHeight;
    const PointerPhase phase = pressed ? PointerPhase::Down : inWindow ? PointerPhase::Up : PointerPhase::Cancel;
    pointer(phase, 0, float(x), float(y));
}

void MobileShell::scroll(double x, double y, double steps) { wheel(float(x), float(y), float(steps)); }

void MobileShell::wheel(float x, float y, float steps) {
    // Non-finite coordinates and zero steps are ignored.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(steps) || steps == 0) return;
    if (onShownNotice(x, y)) return;  // the notice takes the wheel
    if (menu_.open) {
        if (contains(menu_.panel, x, y))
            menu_.scroll = std::min(menu_.largestScroll, std::max(0.0f, menu_.scroll - steps * metrics_.rowHeight));
        // A wheel over the scrim does nothing, and the board is never zoomed while the menu is
        // open.
        return;
    }
    if (contains(layout_.board, x, y)) board_->zoom(steps);
}

void MobileShell::key(HotSeat& board, std::uint8_t code) {
    const Key key = Key(code);
    // Esc closes an open menu first. Only with no menu open does it reach the board.
    if (key == Key::Esc) {
        if (!escape()) board.command(Key::Esc);
        return;
    }
    // Taking back a move is not part of an online game.
    if (key == Key::U && onlineGame_) return log("ui key u ignored: online game");
    board.command(key);
}

bool MobileShell::escape() {
    if (!menu_.open) return false;
    closeMenu();
    rebuild();
    log("ui key Esc closes the menu");
    return true;
}

// back pops one page, or closes the menu from its first page.
bool MobileShell::back() {
    if (!menu_.open) return false;
    // The press that is under way must not act on the page it was made on.
    if (gesture_.gesture == Gesture::MenuPress || gesture_.gesture == Gesture::ScrimPress)
        gesture_.gesture = Gesture::Ignored;
    popPage("ui back returns to the menu", "ui back closes the menu");
    rebuild();
    return true;
}

void MobileShell::forwardToBoard(PointerPhase phase, std::int64_t id, float x, float y) {
    // Window coordinates are turned into board-local ones and multiplied by the screen scale
    // before they reach the tracker.
    tracker_.pointer(phase, id, (x - layout_.board.x) * screen_.scale, (y - layout_.board.y) * screen_.scale);
}

void MobileShell::pointer(PointerPhase phase, std::int64_t id, float x, float y) {
    switch (phase) {
        case PointerPhase::Down: pointerDown(id, x, y); break;
        case PointerPhase::Move: pointerMoved(id, x, y); break;
        case PointerPhase::Up: pointerUp(id, x, y); break;
        // Cancel clears all gesture and notice-press state whatever the id. A board drag is told
        // of the cancel first so the tracker can drop it.
        case PointerPhase::Cancel:
            if (gesture_.gesture == Gesture::BoardDrag) forwardToBoard(PointerPhase::Cancel, id, x, y);
            gesture_.pointers.clear();
            gesture_.gesture = Gesture::Idle;
            gesture_.inside = false;
            noticePress_.pressed = false;
            noticePress_.stillInside = false;
            break;
    }
}

void MobileShell::pointerDown(std::int64_t id, float x, float y) {
    PointerGesture& g = gesture_;
    // A pointer id is recorded only once, so a repeated Down does not add it twice.
    if (std::find(g.pointers.begin(), g.pointers.end(), id) == g.pointers.end()) g.pointers.push_back(id);
    // During a board drag, further fingers are forwarded. During any other gesture they are
    // recorded but otherwise ignored.
    if (g.gesture == Gesture::BoardDrag) return forwardToBoard(PointerPhase::Down, id, x, y);  // a second finger
    if (g.gesture != Gesture::Idle) return;

    // The first pointer of an idle gesture becomes its owner, and only the owner's moves and
    // release drive the gesture.
    g.owner = id;
    g.moved = false;
    g.pressX = g.currentX = x;
    g.pressY = g.currentY = y;
    // Targets are tested in order: the notice, the open menu, the controls, then the board.
    if (onShownNotice(x, y)) {
        g.gesture = Gesture::NoticePress;
        const std::optional<NoticeButton> button = noticeButtonAt(x, y);
        // A press on the card but off every button leaves pressed false. Its release then only
        // logs that the notice took the touch.
        noticePress_.pressed = noticePress_.stillInside = button.has_value();
        if (button) noticePress_.button = *button;
    } else if (menu_.open) {
        g.gesture = contains(menu_.panel, x, y) ? Gesture::MenuPress : Gesture::ScrimPress;
        g.scrollAtPress = menu_.scroll;
    } else if (const std::optional<std::int64_t> slot = slotAt(x, y)) {
        // An unavailable control is pressed all the same: its release reports it.
        g.gesture = Gesture::ControlPress;
        g.pressedSlot = *slot;
        g.pressedControl = controlAtSlot(*slot);
        g.inside = true;
    } else if (!contains(layout_.board, x, y)) {
        g.gesture = Gesture::Ignored;
    } else {
        g.gesture = Gesture::BoardDrag;
        forwardToBoard(PointerPhase::Down, id, x, y);
    }
}

void MobileShell::pointerMoved(std::int64_t id, float x, float y) {
    PointerGesture& g = gesture_;
    // Moves of pointers that are not down are dropped. The mouse's hover Moves with id 0 stop here
    // unless a button is held.
    if (std::find(g.pointers.begin(), g.pointers.end(), id) == g.pointers.end()) return;
    if (id != g.owner) {
        if (g.gesture == Gesture::BoardDrag) forwardToBoard(PointerPhase::Move, id, x, y);
        return;
    }
    g.currentX = x;
    g.currentY = y;
    switch (g.gesture) {
        case Gesture::MenuPress: {
            // Past the drag threshold a press on the panel scrolls it and chooses nothing.
            const float dy = y - g.pressY;
            const float threshold = tracker_.dragThreshold();
            // Once moved is set it stays set, and from then on the scroll follows the drag. For
            // example, scrollAtPress 120 and dy 30 give 90.
            if (std::fabs(dy) > threshold || std::fabs(x - g.pressX) > threshold)
                g.moved = true;
            else if (!g.moved)
                return;
            menu_.scroll = std::min(menu_.largestScroll, std::max(0.0f, g.scrollAtPress - dy));
            break;
        }
        case Gesture::NoticePress:
            // stillInside holds only while the pointer is on the same button that was pressed.
            noticePress_.stillInside = noticePress_.pressed && noticeButtonAt(x, y) == noticePress_.button;
            break;
        case Gesture::ControlPress: g.inside = contains(slotRect(g.pressedSlot), x, y); break;
        case Gesture::BoardDrag: forwardToBoard(PointerPhase::Move, id, x, y); break;
        default: break;
    }
}

void MobileShell::pointerUp(std::int64_t id, float x, float y) {
    PointerGesture& g = gesture_;
    const auto down = std::find(g.pointers.begin(), g.pointers.end(), id);
    if (down == g.pointers.end()) return;
    // The pointer is removed before the release is handled, so the Idle check at the end sees the
    // remaining pointers.
    g.pointers.erase(down);
    const bool owner = id == g.owner;
    switch (g.gesture) {
        case Gesture::BoardDrag: forwardToBoard(PointerPhase::Up, id, x, y); break;
        case Gesture::ControlPress:
            if (owner) releaseControl(x, y);
            break;
        case Gesture::MenuPress:
            if (owner && !g.moved && menu_.open) {
                const MenuItem* released = menuItemAt(x, y);
                // A row is chosen only when the press and the release land on the same item.
                if (released && released == menuItemAt(g.pressX, g.pressY)) choose(*released);
            }
            break;
        case Gesture::ScrimPress:
            if (owner) {
                closeMenu();
                rebuild();
                log("ui scrim closes the menu");
            }
            break;
        case Gesture::NoticePress:
            if (owner) releaseNotice(x, y);
            break;
        default: break;
    }
    // The gesture returns to Idle only when its last pointer lifts.
    if (g.pointers.empty()) g.gesture = Gesture::Idle;
}

void MobileShell::releaseControl(float x, float y) {
    const Control control = gesture_.pressedControl;
    const std::string name(controlName(control));
    const bool inside = contains(slotRect(gesture_.pressedSlot), x, y);
    // Releasing ends the pressed look whether or not the control acts.
    gesture_.inside = false;
    if (!inside) return log("ui control " + name + " cancelled");
    // A control that is unavailable when released is only logged, even though it could be pressed.
    if (!controlAvailable(*board_, control)) return log("ui control " + name + " unavailable");
    switch (control) {
        case Control::Menu:
            openMenuOn(MenuPage::Main);
            rebuild();
            log("ui control Menu opens the menu");
            break;
        case Control::Resign:
            openMenuOn(MenuPage::ResignConfirmation);
            resetPageRequest();
            rebuild();
            log("ui control Resign opens its confirmation");
            break;
        case Control::Multiplayer:
            // Multiplayer opens the players list only when logged in, and otherwise the log-in
            // page.
            if (account_ && account_->kind == AccountStatusKind::LoggedIn) {
                openMenuOn(MenuPage::Multiplayer);
                resetPageRequest();
                // Any players list from before is cleared, so the page starts from a fresh record.
                players_ = {};
                rebuild();
                log("ui control Multiplayer opens players");
            } else {
                openMenuOn(MenuPage::MultiplayerLogIn);
                resetPageRequest();
                rebuild();
                log("ui control Multiplayer opens log-in");
            }
            break;
        default:
            pressControl(*board_, control);
            log("ui control " + name);
            break;
    }
}

void MobileShell::releaseNotice(float x, float y) {
    noticePress_.stillInside = false;
    const NoticeButton button = noticePress_.button;
    const std::string name(noticeButtonName(button));
    // The notice may have gone while it was pressed. The press is then only logged as cancelled.
    if (!notice_) {
        if (noticePress_.pressed) log("ui notice " + name + " cancelled");
    } else if (!noticePress_.pressed) {
        log("ui notice takes the touch");
    } else if (noticeButtonAt(x, y) == button) {
        // The id is saved before the notice is cleared, and the callback receives that saved id.
        const std::uint32_t id = notice_->id;
        log("ui notice " + std::string(noticeKindKey(notice_->kind)) + " " + name);
        onNotice(std::nullopt);
        if (callbacks_.pressNoticeButton) callbacks_.pressNoticeButton(id, button);
    } else {
        log("ui notice " + name + " cancelled");
    }
    noticePress_.pressed = false;
}

}  // namespace chess
