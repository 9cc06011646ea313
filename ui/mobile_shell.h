#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "board/camera.h"
#include "ui/controls.h"
#include "ui/online_records.h"
#include "ui/opponent_choice.h"
#include "ui/shell_layout.h"
#include "ui/shell_metrics.h"
#include "ui/shell_requests.h"
#include "ui/touch_tracker.h"

namespace chess {

class HotSeat;

namespace ui {
struct TextAtlas;
}

// The user interface over the 3D board: the status line, the controls, the Multiplayer
// button, the menu and the notices, laid out in points for a phone or a tablet. The shell
// never acts on the opponent, the account or online play itself: it asks through its
// callbacks. Main thread only.
class MobileShell {
public:
    // Neither the board nor the atlas is owned; both must outlive the shell. The drag
    // threshold is in points. The shell is not laid out until configured.
    MobileShell(HotSeat* board, const ui::TextAtlas* atlas, std::string version, ShellCallbacks callbacks,
                float dragThreshold);

    // Takes new screen metrics (the UI scale clamped to [1, 2]) and lays out again. Returns
    // whether the board took the new pointer scale; the layout stands either way.
    bool configure(const ScreenMetrics& metrics);
    // Recomputes the layout from the stored metrics.
    void layOut();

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
    OpponentChoice opponentChoice() const { return opponent_; }
    Strength strength() const { return strength_; }
    const std::optional<AccountStatus>& accountStatus() const { return account_; }
    int multiplayerCount() const { return multiplayerCount_; }

private:
    HotSeat* board_;
    const ui::TextAtlas* atlas_;
    std::string version_;  // shown on the main menu page
    ShellCallbacks callbacks_;
    TouchTracker tracker_;

    ScreenMetrics screen_;
    ShellMetrics metrics_ = phoneMetrics();
    ShellLayout layout_;

    OpponentChoice opponent_;
    Strength strength_ = Strength::Steady;
    // Empty until the first status arrives; from then on the Multiplayer button is shown.
    std::optional<AccountStatus> account_;
    std::optional<OnlineGameView> onlineGame_;
    int multiplayerCount_ = 0;

    // One whole line per report, each beginning "ui "; never cleared.
    std::vector<std::string> uiLog_;
};

}  // namespace chess
