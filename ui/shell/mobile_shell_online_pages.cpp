// The online and account pages of the menu: what each page shows, built afresh from the shell's
// online records. What their rows do is in mobile_shell_online_actions.cpp.
#include <algorithm>
#include <cstddef>
#include <string>

#include "ui/shell/mobile_shell.h"
#include "ui/shell/ui_texts.h"

namespace chess {
namespace {

using K = MenuEntryKind;
using A = MenuAction;

// The three helpers wrap addMenuEntry. row passes its index as the entry's int32 argument, which
// stays 0 for rows that point at no list item.
void heading(MenuEntryList& list, std::string_view text) { addMenuEntry(list, K::Heading, text); }
void text(MenuEntryList& list, std::string_view paragraph) { addMenuEntry(list, K::Text, paragraph); }
void row(MenuEntryList& list, std::string_view label, MenuAction action, std::size_t index = 0) {
    addMenuEntry(list, K::Row, label, action, std::int32_t(index));
}

// While an online game is on the board the main page offers it in place of the computer's
// settings.
void onlineGameEntries(MenuEntryList& list, const OnlineGameView& game) {
    heading(list, "Online game");
    // displayName puts the opponent's name in place of "{name}" in whichever sentence matches the
    // user's colour.
    text(list, displayName(game.youPlayWhite ? "You play White against {name}." : "You play Black against {name}.",
                           game.opponentName));
    // Resign is offered only while the game has no result text, so a finished game shows no Resign
    // row.
    if (game.resultText.empty()) row(list, "Resign", A::Resign);
    row(list, "Your games", A::YourGames);
    // Report player needs a known opponent id; without one the row is left out.
    if (!game.opponentId.empty()) row(list, "Report player", A::Report);
    row(list, "Leave the game", A::Leave);
}

void playersPage(MenuEntryList& list, const PlayerRows& players) {
    heading(list, "Players");
    row(list, "Your games", A::YourGames);
    // Loading and Failed end the page after a single line of text, so neither the list nor More
    // appears. The Your games row above them is always there.
    switch (players.state) {
        case ListState::Loading: text(list, "Loading…"); return;
        case ListState::Failed: text(list, "The list could not be loaded. Try again later."); return;
        case ListState::Loaded: break;
    }
    // A group's heading is added the first time a player of that group comes up, so each heading
    // appears at most once. The loop does not regroup rows: online and offline players in mixed
    // order would end up under whichever heading came first.
    bool onlineHeading = false, offlineHeading = false, anyRow = false;
    for (std::size_t i = 0; i < players.rows.size(); ++i) {
        const PlayerRow& player = players.rows[i];
        bool& shown = player.online ? onlineHeading : offlineHeading;
        if (!shown) heading(list, player.online ? "Online" : "Offline");
        shown = true;
        // The user's own row is plain text that cannot be chosen, and it does not set anyRow. A
        // list holding only the user still ends with "No other players yet."
        if (player.you) {
            text(list, playerLabel(player));
            continue;
        }
        // The index is the position in players.rows, counting the user's own row, so the action
        // can find the same record again.
        MenuEntry& entry = addMenuEntry(list, K::Row, playerLabel(player), A::Player, std::int32_t(i));
        entry.offline = !player.online;
        entry.score = recordScore(player);
        entry.scoreTone = scoreTone(player.wins, player.losses, player.hasRecord);
        anyRow = true;
    }
    // While more rows are loading, a Loading line stands in place of the More row.
    if (!anyRow) text(list, "No other players yet.");
    if (players.loadingMore)
        text(list, "Loading…");
    else if (players.hasMore)
        row(list, "More", A::MorePlayers);
}

// Any result other than won, lost or drawn falls through to the neutral sentence.
std::string finishedGameLabel(const GameRow& game) {
    switch (game.result) {
        case GameRow::kWon: return displayName("You won against {name}", game.opponentName);
        case GameRow::kLost: return displayName("You lost against {name}", game.opponentName);
        case GameRow::kDrawn: return displayName("Draw against {name}", game.opponentName);
        default: return displayName("The game against {name} has ended.", game.opponentName);
    }
}

void yourGamesPage(MenuEntryList& list, const OnlinePanel& panel) {
    heading(list, "Your games");
    switch (panel.state) {
        case ListState::Loading: text(list, "Loading…"); return;
        case ListState::Failed: text(list, "The list could not be loaded. Try again later."); return;
        case ListState::Loaded: break;
    }
    // The record line appears only when a record is present. Its three placeholders are filled one
    // after another, e.g. 3, 1 and 0 give "Your record: 3 won, 1 lost, 0 drawn".
    if (panel.record.present) {
        std::string line = "Your record: {won} won, {lost} lost, {drawn} drawn";
        line = fillPlaceholder(line, "{won}", std::to_string(panel.record.wins));
        line = fillPlaceholder(line, "{lost}", std::to_string(panel.record.losses));
        text(list, fillPlaceholder(line, "{drawn}", std::to_string(panel.record.draws)));
    }
    // Incoming and outgoing challenges share one heading. Each index counts within its own list,
    // and the action tells the two lists apart.
    if (!panel.incoming.empty() || !panel.outgoing.empty()) {
        heading(list, "Challenges");
        for (std::size_t i = 0; i < panel.incoming.size(); ++i)
            row(list, displayName("{name} challenges you", panel.incoming[i].displayName), A::IncomingChallenge, i);
        for (std::size_t i = 0; i < panel.outgoing.size(); ++i)
            row(list, displayName("Waiting for {name}…", panel.outgoing[i].displayName), A::OutgoingChallenge, i);
    }
    if (!panel.openGames.empty()) {
        heading(list, "Open games");
        for (std::size_t i = 0; i < panel.openGames.size(); ++i) {
            const GameRow& game = panel.openGames[i];
            row(list, displayName(game.yourMove ? "{name} – your move" : "{name} – their move", game.opponentName),
                A::OpenGame, i);
        }
    }
    if (!panel.finishedGames.empty()) {
        heading(list, "Finished games");
        for (std::size_t i = 0; i < panel.finishedGames.size(); ++i)
            row(list, finishedGameLabel(panel.finishedGames[i]), A::FinishedGame, i);
    }
    // Blocked players do not count here. A user with only blocked players gets this line and then
    // the blocked section.
    if (panel.incoming.empty() && panel.outgoing.empty() && panel.openGames.empty() && panel.finishedGames.empty())
        text(list, "No games or challenges yet.");
    if (!panel.blocked.empty()) {
        heading(list, "Blocked players");
        for (std::size_t i = 0; i < panel.blocked.size(); ++i)
            row(list, playerLabel(panel.blocked[i]), A::BlockedPlayer, i);
    }
}

// playerPage keys on the page's request state. Waiting returns early, with no Report row. Every
// other state ends with Report player.
void playerPage(MenuEntryList& list, const MenuState& menu) {
    const std::string& name = menu.subject.displayName;
    heading(list, "Players");
    switch (menu.requestState) {
        case PageRequestState::Waiting: text(list, "One moment…"); return;
        // A failed request shows the answer text and offers no new Challenge row.
        case PageRequestState::Failed: text(list, menu.answerText); break;
        case PageRequestState::Idle:
            text(list, displayName("Challenge {name}?", name));
            row(list, "Challenge", A::Challenge);
            break;
        case PageRequestState::ChallengeOpen:
            text(list, displayName("Waiting for {name}…", name));
            row(list, "Withdraw", A::Withdraw);
            break;
        case PageRequestState::ChallengeAccepted:
            text(list, displayName("{name} accepted.", name));
            row(list, "Open the game", A::OpenAcceptedGame);
            break;
        case PageRequestState::ChallengeNotAccepted:
            text(list, displayName("{name} did not accept the challenge.", name));
            break;
        // Done on this page means the user's challenge was withdrawn.
        case PageRequestState::Done: text(list, "The challenge was withdrawn."); break;
    }
    row(list, "Report player", A::Report);
}

// logInPage shows only its heading until an account status is known.
void logInPage(MenuEntryList& list, const std::optional<AccountStatus>& account) {
    heading(list, "Multiplayer");
    if (!account) return;
    switch (account->kind) {
        case AccountStatusKind::LoggedOut:
            // A notice from the account status takes the place of the usual log-in prompt.
            text(list, account->notice.empty() ? "Log in to play against other players." : account->notice);
            row(list, "Log in", A::LogIn);
            row(list, "Create account", A::CreateAccount);
            break;
        case AccountStatusKind::Browser:
            text(list, "Continue in your browser.");
            row(list, "Cancel", A::CancelLogin);
            break;
        case AccountStatusKind::Busy:
        // Busy and LoggedIn both show a wait line and no rows.
        case AccountStatusKind::LoggedIn: text(list, "One moment…"); break;
        // Deleting reuses the CancelLogin action for its Cancel row.
        case AccountStatusKind::Deleting:
            text(list, "Confirm in your browser to delete your account.");
            row(list, "Cancel", A::CancelLogin);
            break;
    }
}

void deleteAccountPage(MenuEntryList& list) {
    heading(list, "Delete account");
    text(list,
         "Your account is deleted at once, and your games and your record within a day. Games your opponents "
         "played against you stay in their history, without your name.");
    text(list, "This cannot be undone.");
    text(list, "You sign in again in your browser to confirm it.");
    row(list, "Delete my account", A::DeleteConfirmed);
}

// The report page; challengedByThem: the reported player has a challenge open to the user.
void reportPage(MenuEntryList& list, const MenuState& menu, bool challengedByThem) {
    const std::string& name = menu.subject.displayName;
    heading(list, "Report player");
    // Done, Failed and Waiting each return early. Any other state falls through to the form for
    // choosing a reason.
    switch (menu.requestState) {
        case PageRequestState::Done:
            text(list, displayName("Thank you. Your report about {name} was sent to Zirn Chess.", name));
            // If the user already blocked the player after reporting, that is shown instead of the
            // offer to decline and block.
            if (menu.blockedAfterReport) {
                text(list, displayName("You blocked {name}.", name));
            } else if (challengedByThem) {
                text(list,
                     displayName("{name} has challenged you. You can decline the challenge and block them.", name));
                row(list, "Decline and block", A::ReportBlock);
            }
            return;
        case PageRequestState::Failed:
            text(list, menu.answerText);
            // Only a report that got lost on its way is worth sending again.
            if (menu.answerText == kReportUnreachable || menu.answerText == kReportNotSent)
                row(list, "Try again", A::SendReport);
            return;
        case PageRequestState::Waiting: text(list, "One moment…"); return;
        default: break;
    }
    text(list, displayName("Why are you reporting {name}?", name));
    // Each reason is a Choice entry, and the entry whose index equals menu.reportReason is marked
    // chosen. For example, reportReason 2 marks the third reason.
    for (std::size_t i = 0; i < kReportReasons.size(); ++i)
        addMenuEntry(list, K::Choice, kReportReasons[i].label, A::ReportReason, std::int32_t(i)).chosen =
            std::int32_t(i) == menu.reportReason;
    text(list, "Choose the reason that fits best. There is no space to type a message here.");
    text(list, displayName("{name} is not told about your report.", name));
    // A negative reportReason means none is chosen yet, so no Send report row appears.
    if (menu.reportReason >= 0) row(list, "Send report", A::SendReport);
    // The form's close button reads Cancel rather than the list's default label.
    list.closeLabel = "Cancel";
}

}  // namespace

// buildOnlineMenu builds the entries for the current page from scratch on every call. HowToPlay
// gets none here. Main gets the online game entries only while onlineGame_ is set.
MenuEntryList MobileShell::buildOnlineMenu() const {
    MenuEntryList list;
    switch (menu_.page) {
        case MenuPage::Main:
            if (onlineGame_) onlineGameEntries(list, *onlineGame_);
            break;
        case MenuPage::HowToPlay: break;
        case MenuPage::Multiplayer: playersPage(list, players_); break;
        case MenuPage::YourGames: yourGamesPage(list, panel_); break;
        case MenuPage::Player: playerPage(list, menu_); break;
        case MenuPage::Incoming:
            heading(list, "Your games");
            // When addRequestStateText returns true, the page was Waiting or Failed and it ends
            // with that one line.
            if (addRequestStateText(list)) break;
            // Done on the incoming page means the challenge was declined, so no actions are left
            // to offer.
            if (menu_.requestState == PageRequestState::Done) {
                text(list, "Declined.");
                break;
            }
            text(list, displayName("{name} challenges you.", menu_.subject.displayName));
            row(list, "Accept", A::Accept);
            row(list, "Decline", A::Decline);
            row(list, "Decline and block", A::DeclineAndBlock);
            row(list, "Report player", A::Report);
            break;
        case MenuPage::Blocked:
            heading(list, "Your games");
            if (addRequestStateText(list)) break;
            if (menu_.requestState == PageRequestState::Done) {
                text(list, displayName("{name} is unblocked.", menu_.subject.displayName));
                break;
            }
            text(list, displayName("You blocked {name}.", menu_.subject.displayName));
            row(list, "Unblock", A::Unblock);
            break;
        case MenuPage::ResignConfirmation:
            heading(list, "Online game");
            // Nothing beyond the heading is shown while a request is waiting or failed, when no
            // online game exists, or once the game has a result. This keeps Resign away from a
            // finished game.
            if (addRequestStateText(list) || !onlineGame_ || !onlineGame_->resultText.empty()) break;
            text(list, displayName("Resign the game against {name}?", onlineGame_->opponentName));
            row(list, "Resign", A::ResignConfirmed);
            break;
        case MenuPage::GameResult:
            heading(list, "Online game");
            if (onlineGame_) {
                // Each of the result line and the record line is shown only when it is not empty.
                if (!onlineGame_->resultText.empty()) text(list, onlineGame_->resultText);
                if (!onlineGame_->recordText.empty()) text(list, onlineGame_->recordText);
            }
            row(list, "Your games", A::YourGames);
            if (onlineGame_ && !onlineGame_->opponentId.empty()) row(list, "Report player", A::Report);
            row(list, "Leave the game", A::Leave);
            break;
        case MenuPage::MultiplayerLogIn: logInPage(list, account_); break;
        case MenuPage::DeleteAccount: deleteAccountPage(list); break;
        // The report page is told whether the reported player has a challenge open to the user,
        // which decides the decline-and-block offer.
        case MenuPage::Report: reportPage(list, menu_, incomingChallengeFromSubject() != nullptr); break;
    }
    return list;
}

// addRequestStateText adds the Waiting or Failed line and returns true, so its callers stop
// building the page. It returns false, adding nothing, for every other state.
bool MobileShell::addRequestStateText(MenuEntryList& list) const {
    if (menu_.requestState == PageRequestState::Waiting) {
        text(list, "One moment…");
        return true;
    }
    if (menu_.requestState == PageRequestState::Failed) {
        text(list, menu_.answerText);
        return true;
    }
    return false;
}

}  // namespace chess
