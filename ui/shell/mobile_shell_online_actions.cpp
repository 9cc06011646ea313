// What the rows of the online and account pages ask of online play and of the menu.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/shell/mobile_shell.h"
#include "ui/shell/ui_texts.h"

namespace chess {
namespace {

using A = MenuAction;

// The requests that all take one shape: the page waits, the request names the subject by one
// of its ids, and the log names the action.
struct RequestAction {
    // Carries out the menu actions that concern online play, the account pages and reports.
    // chooseOnline first looks the action up in kRequestActions, where six actions share one
    // handling. It then handles the rest, which either open pages with pushPage and set
    // menu_.subject from the chosen row, or send requests. sendOnlineRequest records the request
    // as awaited before handing it to requestOnline, so that onAnswer can match the answer;
    // requests whose result shows up another way clear the awaited flag straight after. openReport
    // saves the subject and request state for popPage to restore, and onlineFocus says which data
    // the open page needs.
    MenuAction action;
    OnlineRequestKind kind;
    // Member pointer to the subject's id that the request sends: playerId for Challenge and
    // Unblock, challengeId for the other four.
    std::string MenuSubject::*id;
    std::string_view logWord;
};

constexpr std::array<RequestAction, 6> kRequestActions = {{
    {A::Challenge, OnlineRequestKind::Challenge, &MenuSubject::playerId, "challenge"},
    {A::Accept, OnlineRequestKind::Accept, &MenuSubject::challengeId, "accept"},
    {A::Decline, OnlineRequestKind::Decline, &MenuSubject::challengeId, "decline"},
    {A::DeclineAndBlock, OnlineRequestKind::DeclineAndBlock, &MenuSubject::challengeId, "block"},
    {A::Withdraw, OnlineRequestKind::Withdraw, &MenuSubject::challengeId, "withdraw"},
    {A::Unblock, OnlineRequestKind::Unblock, &MenuSubject::playerId, "unblock"},
}};

// The entry of a list that a chosen row names; null past its end.
template <typename T>
const T* entryAt(const std::vector<T>& list, std::int32_t index) {
    // Negative indexes become 0, so -1 names the first entry; an index at or past the size, such
    // as 5 on three rows, gives null.
    const std::size_t at = std::size_t(std::max(index, 0));
    return at < list.size() ? &list[at] : nullptr;
}

}  // namespace

const net::Challenge* MobileShell::incomingChallengeFromSubject() const {
    // Needs a loaded panel and a subject player; an empty playerId returns null at once.
    if (panel_.state != ListState::Loaded || menu_.subject.playerId.empty()) return nullptr;
    const auto found = std::find_if(panel_.incoming.begin(), panel_.incoming.end(),
                                    [&](const net::Challenge& c) { return c.player == menu_.subject.playerId; });
    // The pointer is into panel_.incoming and may not stay valid once setOnlinePanel replaces the
    // panel.
    return found == panel_.incoming.end() ? nullptr : &*found;
}

void MobileShell::chooseOnline(const MenuItem& item) {
    MenuSubject& subject = menu_.subject;
    const auto uniform = std::find_if(kRequestActions.begin(), kRequestActions.end(),
                                      [&](const RequestAction& r) { return r.action == item.action; });
    if (uniform != kRequestActions.end()) {
        // For example, Accept on an Incoming page makes the page wait and sends the subject's
        // challengeId as the request's id.
        menu_.requestState = PageRequestState::Waiting;
        sendOnlineRequest(uniform->kind, subject.*uniform->id);
        logMenu(uniform->logWord);
        return;
    }
    switch (item.action) {
        case A::Player:
            // A row past the end of the list does nothing: no page and no log.
            if (const PlayerRow* player = entryAt(players_.rows, item.index)) {
                pushPage(MenuPage::Player);
                // The subject is set after pushPage; the challenge id is left empty for a player
                // row.
                subject = {{}, player->playerId, player->displayName};
                logMenu("player");
            }
            break;
        case A::MorePlayers:
            sendOnlineRequest(OnlineRequestKind::MorePlayers, {});
            menu_.awaitingAnswer = false;  // the list shows the next page
            logMenu("more");
            break;
        case A::YourGames:
            pushPage(MenuPage::YourGames);
            logMenu("your-games");
            break;
        case A::IncomingChallenge:
            if (const net::Challenge* challenge = entryAt(panel_.incoming, item.index)) {
                pushPage(MenuPage::Incoming);
                subject = {challenge->challenge, challenge->player, challenge->displayName};
                logMenu("incoming");
            }
            break;
        case A::OutgoingChallenge:
            if (const net::Challenge* challenge = entryAt(panel_.outgoing, item.index)) {
                pushPage(MenuPage::Player);
                subject = {challenge->challenge, challenge->player, challenge->displayName};
                // Seen open already: once the your-games data no longer lists it, it was not accepted.
                menu_.requestState = PageRequestState::ChallengeOpen;
                menu_.challengeSeenOpen = true;
                logMenu("outgoing");
            }
            break;
        case A::OpenGame:
        case A::FinishedGame:
            if (const GameRow* game =
                    entryAt(item.action == A::OpenGame ? panel_.openGames : panel_.finishedGames, item.index)) {
                sendOnlineRequest(OnlineRequestKind::OpenGame, game->gameId);
                menu_.awaitingAnswer = false;  // the game comes on the board
                logMenu("open-game");
            }
            break;
        case A::BlockedPlayer:
            if (const PlayerRow* player = entryAt(panel_.blocked, item.index)) {
                pushPage(MenuPage::Blocked);
                subject = {{}, player->playerId, player->displayName};
                logMenu("blocked");
            }
            break;
        case A::OpenAcceptedGame:
            // acceptedGameId was set by checkOpenChallenge when the accepted game showed up in the
            // open games.
            sendOnlineRequest(OnlineRequestKind::OpenGame, menu_.acceptedGameId);
            menu_.awaitingAnswer = false;
            logMenu("open-game");
            break;
        case A::Resign:
            pushPage(MenuPage::ResignConfirmation);
            logMenu("resign");
            break;
        case A::ResignConfirmed:
            // Without an online game nothing happens, and the menu stays on the confirmation page.
            if (onlineGame_) {
                // The answer stays awaited: a refusal opens this page again.
                sendOnlineRequest(OnlineRequestKind::Resign, onlineGame_->gameId);
                closeMenu();
                logMenu("resign confirmed");
            }
            break;
        case A::Leave:
            sendOnlineRequest(OnlineRequestKind::Leave, {});
            // Leave is not awaited, so no answer to it is taken.
            menu_.awaitingAnswer = false;
            closeMenu();
            logMenu("leave");
            break;
        case A::Report:
            // Outside Main and GameResult the report concerns the page's subject. From those two
            // pages it concerns the current online game's opponent and names that game.
            if (menu_.page != MenuPage::Main && menu_.page != MenuPage::GameResult) {
                // Without a player id there is nothing to report, so the action stops without
                // logging.
                if (subject.playerId.empty()) break;
                openReport(subject.playerId, subject.displayName, {});
            } else {
                if (!onlineGame_ || onlineGame_->opponentId.empty()) break;
                openReport(onlineGame_->opponentId, onlineGame_->opponentName, onlineGame_->gameId);
            }
            logMenu("report");
            break;
        case A::ReportReason:
            // Only indexes up to 3 are taken, and negatives become 0; the result indexes
            // kReportReasons.
            if (item.index <= 3) {
                menu_.reportReason = std::max(item.index, 0);
                logMenu("report-reason " + std::string(kReportReasons[std::size_t(menu_.reportReason)].key));
            }
            break;
        case A::SendReport:
            // Sending needs a chosen reason; -1, set by pushPage, means none.
            if (menu_.reportReason >= 0) {
                menu_.requestState = PageRequestState::Waiting;
                menu_.answerText.clear();
                menu_.awaitedRequest = OnlineRequestKind::Report;
                menu_.awaitingAnswer = true;
                // Built here rather than through sendOnlineRequest because a report also carries
                // the reason key and the game id.
                if (callbacks_.requestOnline)
                    callbacks_.requestOnline({OnlineRequestKind::Report, subject.playerId,
                                              std::string(kReportReasons[std::size_t(menu_.reportReason)].key),
                                              menu_.reportGameId});
                logMenu("report-send");
            }
            break;
        case A::ReportBlock:
            // Blocking works only when the reported player has an incoming challenge in the loaded
            // panel; it is done by declining that challenge with a block.
            if (const net::Challenge* challenge = incomingChallengeFromSubject()) {
                menu_.requestState = PageRequestState::Waiting;
                sendOnlineRequest(OnlineRequestKind::DeclineAndBlock, challenge->challenge);
                logMenu("report-block");
            }
            break;
        default: break;
    }
}

void MobileShell::sendOnlineRequest(OnlineRequestKind kind, std::string id) {
    // The kind is recorded so that onAnswer takes only the answer to this request; a later send
    // replaces it.
    menu_.awaitedRequest = kind;
    menu_.awaitingAnswer = true;
    if (callbacks_.requestOnline) callbacks_.requestOnline({kind, std::move(id), {}, {}});
}

void MobileShell::openReport(std::string playerId, std::string displayName, std::string gameId) {
    // Saved before pushPage so popPage can restore the earlier page's subject and state. pushPage
    // clears reportGameId, so the game id is set after it.
    menu_.savedSubject = menu_.subject;
    menu_.savedRequestState = menu_.requestState;
    pushPage(MenuPage::Report);
    menu_.subject = {{}, std::move(playerId), std::move(displayName)};
    menu_.reportGameId = std::move(gameId);
}

net::OnlineFocus MobileShell::onlineFocus() const {
    // A closed menu needs no online data.
    if (!menu_.open) return net::OnlineFocus::None;
    switch (menu_.page) {
        case MenuPage::Multiplayer: return net::OnlineFocus::Players;
        case MenuPage::YourGames:
        case MenuPage::Player:
        case MenuPage::Incoming:
        case MenuPage::Blocked:
        // These pages read the your-games panel data, so they ask for it.
        case MenuPage::Report: return net::OnlineFocus::YourGames;
        default: return net::OnlineFocus::None;
    }
}

}  // namespace chess
