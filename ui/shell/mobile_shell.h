#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/camera.h"
#include "net/online_focus.h"
#include "ui/menu/menu_entry.h"
#include "ui/menu/menu_item.h"
#include "ui/menu/menu_state.h"
#include "ui/menu/opponent_choice.h"
#include "ui/shell/controls.h"
#include "ui/shell/draw_item.h"
#include "ui/shell/gesture.h"
#include "ui/shell/notice.h"
#include "ui/shell/online_records.h"
#include "ui/shell/pointer_phase.h"
#include "ui/shell/shell_layout.h"
#include "ui/shell/shell_metrics.h"
#include "ui/shell/shell_requests.h"
#include "ui/shell/touch_tracker.h"

namespace chess {

class HotSeat;

namespace ui {
struct TextAtlas;
}

// The user interface over the 3D board: the status line, the controls, the Multiplayer
// button, the menu and the notices, laid out in points for a phone or a tablet. Input reaches
// the notice first, then the menu, the controls and the board. The shell never acts on the
// opponent, the account or online play itself: it asks through its callbacks. Every reaction
// worth reporting appends a line beginning "ui " to its log. Main thread only.
class MobileShell {
public:
    // Neither the board nor the atlas is owned, and neither may be null; both must outlive
    // the shell. The drag threshold is in points. The shell is not laid out until configured.
    MobileShell(HotSeat* board, const ui::TextAtlas* atlas, std::string version, ShellCallbacks callbacks,
                float dragThreshold);

    // Takes new screen metrics (the UI scale clamped to [1, 2]) and lays out again. Returns
    // whether the board took the new pointer scale; the layout stands either way.
    bool configure(const ScreenMetrics& metrics);
    // Recomputes the layout from the stored metrics, then rebuilds.
    void layOut();
    // Lays the menu's current page and the notice out again, keeping the scroll offset in
    // range. Every change of what the menu or the notice shows ends here.
    void rebuild();

    // Input, in window coordinates (points). The window's cursor and mouse button; the
    // caller keeps the last cursor position for mouseButtonAt.
    void cursorMoved(double x, double y);
    void cursorLeft();
    void mouseButtonAt(bool pressed, std::pair<double, double>& lastCursor, int windowWidth, int windowHeight, double x,
                       double y);
    // The same without the hover step, for scripted input. A release outside the window
    // cancels the press.
    void mouseButton(bool pressed, int windowWidth, int windowHeight, double x, double y);
    void scroll(double x, double y, double steps);
    void wheel(float x, float y, float steps);
    // Key codes are the board's commands (Esc 0 … Ctrl+Q 7); Esc closes an open menu first.
    void key(HotSeat& board, std::uint8_t code);
    // Routes one pointer event: notice, menu, controls, then the board.
    void pointer(PointerPhase phase, std::int64_t id, float x, float y);
    // Closes an open menu; false when it was closed.
    bool escape();
    // A platform back button: one page back, or closes the menu; false when it was closed.
    bool back();
    void hoverAt(float x, float y);
    void hoverClear();

    // Online play hands the notice to show, or none, every frame. True when it changed.
    bool onNotice(const std::optional<NoticeView>& notice);
    // The account status, every frame; the first one adds the Multiplayer button. True when
    // it changed.
    bool onAccount(const AccountStatus& status);
    // The number of online games waiting for the player's move; negative counts as 0.
    bool setMultiplayerCount(std::int32_t count);
    // Online play hands these every frame; each returns whether anything shown changed. The
    // players list of the Multiplayer page and the your-games data are replaced whole.
    bool setPlayerRows(const PlayerRows& rows);
    bool setOnlinePanel(const OnlinePanel& panel);
    // The online game on the board, or none. A new game closes the menu and puts Resign in
    // Undo's place; leaving it closes the resign and result pages.
    bool onOnlineGame(const std::optional<OnlineGameView>& game);
    // The online game on the board has ended: the menu opens on its result.
    void openResultPage();
    // The answer to a request that the menu sent; dropped unless that request is awaited.
    void onAnswer(const OnlineAnswer& answer);
    // Which online data the open menu page shows: Players on the Multiplayer page, YourGames
    // on the pages opened from your games, None otherwise (never Game).
    net::OnlineFocus onlineFocus() const;

    // Hit tests, half-open rectangles. Slots 0 to 3, then 4 for the Multiplayer button.
    std::optional<std::int64_t> slotAt(float x, float y) const;
    UiRect slotRect(std::int64_t slot) const;
    Control controlAtSlot(std::int64_t slot) const;
    std::optional<UiRect> controlRect(Control control) const;
    std::optional<NoticeButton> noticeButtonAt(float x, float y) const;
    // The first item with an action under the point, inside the panel; null elsewhere.
    const MenuItem* menuItemAt(float x, float y) const;

    // What the pointer presses and hovers, for drawing and the cursor.
    std::optional<Control> pressedControl() const;
    const MenuItem* pressedMenuRow() const;
    bool hoverCountsAt(float x, float y) const;
    std::optional<std::int64_t> hoveredControl() const;
    const MenuItem* hoveredMenuItem() const;
    std::optional<NoticeButton> hoveredNoticeButton() const;
    // "notice:…", "control:…" or "menu:…" under the hover point; empty for none.
    std::string hoveredElement() const;

    // The draw list of this frame, in points: status, controls, Multiplayer, menu, notice.
    std::vector<ui::DrawItem> draw() const;
    void drawNotice(std::vector<ui::DrawItem>& out) const;

    // The board rectangle in framebuffer pixels, each edge rounded.
    PixelRect boardPixels() const;
    // The control of each of slots 0 to 3: Resign in place of Undo while an online game is
    // on the board.
    const std::array<Control, 4>& slotControls() const;
    bool onlineGameOnBoard() const { return onlineGame_.has_value(); }

    const ScreenMetrics& screenMetrics() const { return screen_; }
    const ShellMetrics& shellMetrics() const { return metrics_; }
    const ShellLayout& layout() const { return layout_; }
    const std::vector<std::string>& uiLog() const { return uiLog_; }
    const TouchTracker& touchTracker() const { return tracker_; }
    const std::string& version() const { return version_; }
    const MenuState& menu() const { return menu_; }
    bool menuOpen() const { return menu_.open; }
    MenuPage menuPage() const { return menu_.page; }
    OpponentChoice opponentChoice() const { return opponent_; }
    Strength strength() const { return strength_; }
    const std::optional<AccountStatus>& accountStatus() const { return account_; }
    const PlayerRows& playerRows() const { return players_; }
    const std::optional<NoticeView>& notice() const { return notice_; }
    const NoticeLayout& noticeLayout() const { return noticeLayout_; }
    int multiplayerCount() const { return multiplayerCount_; }
    const PointerGesture& gesture() const { return gesture_; }

private:
    // Menu pages and actions.
    MenuEntryList buildOnlineMenu() const;
    void choose(const MenuItem& item);
    void chooseOnline(const MenuItem& item);
    // Awaits the request's answer and hands the request to online play.
    void sendOnlineRequest(OnlineRequestKind kind, std::string id);
    // The report page on a player; going back restores the page's subject and request state.
    void openReport(std::string playerId, std::string displayName, std::string gameId);
    // "One moment…" while waiting, the answer text once failed; whether it added either.
    bool addRequestStateText(MenuEntryList& list) const;
    // The first challenge the subject has sent the user, once the your-games data is loaded.
    const net::Challenge* incomingChallengeFromSubject() const;
    void pushPage(MenuPage page);
    void popPage(std::string_view backLine, std::string_view closedLine);
    void openMenuOn(MenuPage page);
    void closeMenu();
    void resetPageRequest();
    void logMenu(std::string_view word);

    // Online data: the player and incoming pages follow their challenge in the your-games data.
    void checkOpenChallenge();

    // Notices.
    void updateNotice();

    // Pointer routing.
    void forwardToBoard(PointerPhase phase, std::int64_t id, float x, float y);
    void pointerDown(std::int64_t id, float x, float y);
    void pointerMoved(std::int64_t id, float x, float y);
    void pointerUp(std::int64_t id, float x, float y);
    void releaseControl(float x, float y);
    void releaseNotice(float x, float y);
    void hover();
    bool onShownNotice(float x, float y) const;
    bool hoverIdle() const;

    // Drawing.
    void drawControls(std::vector<ui::DrawItem>& out) const;
    void drawMultiplayer(std::vector<ui::DrawItem>& out) const;
    void drawMenu(std::vector<ui::DrawItem>& out) const;
    void drawRow(std::vector<ui::DrawItem>& out, const MenuItem& item, const UiRect& r, bool pressed) const;

    void log(std::string line) { uiLog_.push_back(std::move(line)); }

    HotSeat* board_;
    const ui::TextAtlas* atlas_;
    std::string version_;  // shown on the main menu page
    ShellCallbacks callbacks_;
    TouchTracker tracker_;

    ScreenMetrics screen_;
    ShellMetrics metrics_ = phoneMetrics();
    ShellLayout layout_;

    MenuState menu_;
    OpponentChoice opponent_;
    Strength strength_ = Strength::Steady;
    // Empty until the first status arrives; from then on the Multiplayer button is shown.
    std::optional<AccountStatus> account_;
    PlayerRows players_;
    OnlinePanel panel_;  // the your-games data
    std::optional<OnlineGameView> onlineGame_;

    std::optional<NoticeView> notice_;
    NoticeLayout noticeLayout_;
    NoticePress noticePress_;

    int multiplayerCount_ = 0;

    std::optional<UiPoint> hoverPoint_;
    std::string hovered_;  // the element id hovered last

    PointerGesture gesture_;

    // One whole line per report, each beginning "ui "; never cleared.
    std::vector<std::string> uiLog_;
};

}  // namespace chess
