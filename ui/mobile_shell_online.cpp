// The account status and the count of online games waiting for the player.
#include <algorithm>

#include "ui/mobile_shell.h"

namespace chess {

bool MobileShell::onAccount(const AccountStatus& status) {
    // An unchanged status returns false, so the caller can skip any redraw.
    if (account_ == status) return false;
    const bool first = !account_;
    account_ = status;
    if (first) layOut();  // the Multiplayer button appears
    const bool loggedIn = status.kind == AccountStatusKind::LoggedIn;
    // A login that lands while the login page is open moves on to the Multiplayer page with an
    // empty players list.
    if (menu_.open && menu_.page == MenuPage::MultiplayerLogIn && loggedIn) {
        menu_.page = MenuPage::Multiplayer;
        players_ = {};
        menu_.scroll = 0;
        logMenu("multiplayer: logged in");
    } else if (menu_.page > MenuPage::HowToPlay && menu_.page != MenuPage::MultiplayerLogIn && !loggedIn) {
        menu_.page = MenuPage::Main;
        menu_.stack.clear();
        menu_.scroll = 0;
        logMenu("players-online closed: logged out");
    }
    rebuild();
    return true;
}

bool MobileShell::setMultiplayerCount(std::int32_t count) {
    // Negative counts are stored as zero.
    count = std::max(count, 0);
    if (count == multiplayerCount_) return false;
    multiplayerCount_ = count;
    rebuild();
    return true;
}

}  // namespace chess
