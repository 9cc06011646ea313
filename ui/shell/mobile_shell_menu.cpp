// The menu's pages and the actions of its main and how-to-play pages.
#include <string>

#include "board/hot_seat.h"
#include "ui/menu/menu_texts.h"
#include "ui/shell/mobile_shell.h"
#include "ui/shell/ui_texts.h"

namespace chess {

// Turns a chosen menu item into its effect and keeps the menu's page stack. choose dispatches on
// the item's action: settings and account requests go to the optional callbacks, page moves go
// through pushPage and popPage, and online actions go to chooseOnline, with one rebuild at the
// end. pushPage saves the current page on menu_.stack and resets the per-page request fields.
// popPage restores the previous page or, with an empty stack, closes the menu. openMenuOn and
// closeMenu both clear the stack, so Back from a page they open closes the menu.
void MobileShell::choose(const MenuItem& chosen) {
    // A None item does nothing, not even a rebuild.
    if (chosen.action == MenuAction::None) return;
    const MenuItem item = chosen;  // the rebuild below replaces the items
    switch (item.action) {
        case MenuAction::PlayAgainst: {
            // The row's index is taken as the OpponentChoice value itself.
            opponent_ = OpponentChoice(item.index);
            const std::optional<rules::Color> side = opponentColour(opponent_);
            // Without a setOpponent callback the side is written to the board directly.
            if (callbacks_.setOpponent)
                callbacks_.setOpponent(side);
            else
                board_->opponentSide = side;
            logMenu("play-against " + std::string(opponentName(opponent_)));
            break;
        }
        case MenuAction::Strength:
            strength_ = Strength(item.index);
            if (callbacks_.setLimits) callbacks_.setLimits(searchLimitsFor(strength_));
            logMenu("strength " + std::string(strengthName(strength_)));
            break;
        case MenuAction::HowToPlay:
            pushPage(MenuPage::HowToPlay);
            logMenu("how-to-play");
            break;
        case MenuAction::Privacy:
            if (callbacks_.openLink) callbacks_.openLink(std::string(kPrivacyAddress));
            logMenu("privacy " + std::string(kPrivacyAddress));
            break;
        case MenuAction::Close: popPage("ui menu back", "ui menu closed"); break;
        case MenuAction::LogIn:
        case MenuAction::CreateAccount:
        case MenuAction::CancelLogin:
        case MenuAction::LogOut: {
            // The offset from LogIn picks the AccountRequest. This relies on MenuAction listing
            // these four together in this order and on AccountRequest matching it, and the same
            // value indexes the log lines.
            const auto request = AccountRequest(int(item.action) - int(MenuAction::LogIn));
            if (callbacks_.requestAccount) callbacks_.requestAccount(request);
            log(std::string(kAccountRequestLogLines[std::size_t(request)]));
            break;
        }
        case MenuAction::Multiplayer:
            pushPage(MenuPage::Multiplayer);
            // The players list is emptied so the page does not start with rows from an earlier
            // visit.
            players_ = {};
            logMenu("multiplayer");
            break;
        case MenuAction::DeleteAccount:
            pushPage(MenuPage::DeleteAccount);
            logMenu("delete-account");
            break;
        case MenuAction::DeleteConfirmed:
            if (callbacks_.requestAccount) callbacks_.requestAccount(AccountRequest::DeleteAccount);
            // Confirming deletion goes straight to Main with an empty stack, so Back then closes
            // the menu instead of returning to the account pages.
            menu_.page = MenuPage::Main;
            menu_.stack.clear();
            menu_.scroll = 0;
            logMenu("delete-account confirmed");
            break;
        // Every action not handled above is passed on as an online one.
        default: chooseOnline(item); break;
    }
    rebuild();
}

void MobileShell::pushPage(MenuPage page) {
    // The page being left goes on the stack for popPage to restore. The request state, answer,
    // report game and reason belong to one page, so they are reset.
    menu_.stack.push_back(menu_.page);
    menu_.page = page;
    menu_.scroll = 0;
    menu_.requestState = PageRequestState::Idle;
    menu_.answerText.clear();
    menu_.reportGameId.clear();
    menu_.awaitingAnswer = false;
    // -1 means no report reason is chosen yet, which SendReport checks.
    menu_.reportReason = -1;
    menu_.blockedAfterReport = false;
}

void MobileShell::popPage(std::string_view backLine, std::string_view closedLine) {
    // With nothing to go back to, Back closes the menu and logs closedLine instead of backLine.
    if (menu_.stack.empty()) {
        closeMenu();
        log(std::string(closedLine));
        return;
    }
    const MenuPage left = menu_.page;
    menu_.page = menu_.stack.back();
    menu_.stack.pop_back();
    menu_.scroll = 0;
    menu_.requestState = PageRequestState::Idle;
    menu_.awaitingAnswer = false;
    if (left == MenuPage::Report) {
        // The page the report was opened from comes back as it was, but a request it had
        // out is not awaited any more.
        menu_.subject = menu_.savedSubject;
        const PageRequestState saved = menu_.savedRequestState;
        // Waiting and Failed are dropped to Idle; any other saved state, such as ChallengeOpen, is
        // restored as it was.
        const bool pending = saved == PageRequestState::Waiting || saved == PageRequestState::Failed;
        menu_.requestState = pending ? PageRequestState::Idle : saved;
    }
    log(std::string(backLine));
}

void MobileShell::openMenuOn(MenuPage page) {
    menu_.open = true;
    menu_.page = page;
    menu_.stack.clear();
    menu_.scroll = 0;
}

void MobileShell::closeMenu() {
    menu_.open = false;
    menu_.page = MenuPage::Main;
    menu_.stack.clear();
    menu_.scroll = 0;
}

void MobileShell::resetPageRequest() {
    // Unlike pushPage, this keeps the page, the stack and the subject; only the request, its
    // answer and the awaited flag are cleared.
    menu_.requestState = PageRequestState::Idle;
    menu_.answerText.clear();
    menu_.awaitingAnswer = false;
}

void MobileShell::logMenu(std::string_view word) { log("ui menu " + std::string(word)); }

}  // namespace chess
