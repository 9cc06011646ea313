// What online play and the account hand the shell: the account status, the players list, the
// your-games data, the Multiplayer count, the online game on the board and the answers to the
// menu's requests. Each setter compares by the fields shown and rebuilds only on a change.
#include <algorithm>
#include <string>

#include "ui/shell/mobile_shell.h"
#include "ui/shell/ui_texts.h"

namespace chess {
namespace {

// The same* helpers decide equality field by field, and lists are equal only when their lengths
// match and each pair matches in order. Setters return true when they stored something new.
// onAnswer hands a request's answer to reactionTo, which maps the request kind and outcome to an
// effect on the waiting page. checkOpenChallenge follows a sent challenge through the your-games
// data until it is accepted or gone. menu_.awaitingAnswer and menu_.awaitedRequest, set when a
// request is sent, decide which answers are taken.
bool sameRow(const PlayerRow& a, const PlayerRow& b) {
    return a.displayName == b.displayName && a.you == b.you && a.playerId == b.playerId && a.online == b.online &&
           a.hasRecord == b.hasRecord && (!a.hasRecord || (a.wins == b.wins && a.losses == b.losses));
}

bool sameRows(const std::vector<PlayerRow>& a, const std::vector<PlayerRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRow);
}

bool sameChallenges(const std::vector<net::Challenge>& a, const std::vector<net::Challenge>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const net::Challenge& x, const net::Challenge& y) {
        return x.challenge == y.challenge && x.player == y.player && x.displayName == y.displayName;
    });
}

bool sameGames(const std::vector<GameRow>& a, const std::vector<GameRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const GameRow& x, const GameRow& y) {
        return x.gameId == y.gameId && x.opponentId == y.opponentId && x.opponentName == y.opponentName &&
               x.result == y.result && x.yourMove == y.yourMove;
    });
}

bool sameRecord(const OnlinePanel::Record& a, const OnlinePanel::Record& b) {
    // As with rows, the counts matter only when present is set.
    return a.present == b.present && (!a.present || (a.wins == b.wins && a.losses == b.losses && a.draws == b.draws));
}

bool samePanel(const OnlinePanel& a, const OnlinePanel& b) {
    // Every list is compared, the blocked one included, so a change in any of them leads to
    // checkOpenChallenge and a rebuild.
    return a.state == b.state && sameChallenges(a.incoming, b.incoming) && sameChallenges(a.outgoing, b.outgoing) &&
           sameGames(a.openGames, b.openGames) && sameGames(a.finishedGames, b.finishedGames) &&
           sameRecord(a.record, b.record) && sameRows(a.blocked, b.blocked);
}

// The fields of one game that the shell shows, its id aside.
bool sameShownGame(const OnlineGameView& a, const OnlineGameView& b) {
    // gameId is left out because onOnlineGame compares it before calling this.
    return a.opponentName == b.opponentName && a.youPlayWhite == b.youPlayWhite && a.resultText == b.resultText &&
           a.recordText == b.recordText && a.opponentId == b.opponentId;
}

// What an answer does to the page that asked: nothing, a new request state, or Failed with a
// sentence ({name} is the subject's name).
struct Reaction {
    // Open marks a sent challenge as open, Done and Failed set the page's request state, and
    // ResignRefused also reopens the resign page. None leaves the page alone.
    enum class Effect : std::uint8_t { None, Open, Done, Failed, ResignRefused } effect = Effect::None;
    std::string_view text;
};

Reaction reactionTo(OnlineRequestKind kind, AnswerOutcome outcome) {
    using E = Reaction::Effect;
    using O = AnswerOutcome;
    const bool done = outcome == O::Done;
    switch (kind) {
        case OnlineRequestKind::Challenge:
            switch (outcome) {
                // A challenge that went through is not finished: the page keeps following it
                // through checkOpenChallenge.
                case O::Done: return {E::Open, {}};
                case O::AlreadyChallenged: return {E::Failed, "You and {name} already have a challenge open."};
                case O::ChallengeOver: return {E::Failed, "{name} cannot be challenged."};
                case O::TooMany: return {E::Failed, "You have sent too many challenges. Try again later."};
                case O::Failed:
                case O::AlreadyReported:
                case O::NoAnswer: return {E::Failed, kDidNotWork};
                default: return {};  // OpenGame: online play opens that game, which closes the menu
            }
        case OnlineRequestKind::Withdraw:
        case OnlineRequestKind::Decline:
        case OnlineRequestKind::DeclineAndBlock:
            if (done) return {E::Done, {}};
            // For example, Decline answered with ChallengeOver gives Failed with
            // kChallengeNoLongerOpen, while any other outcome other than Done gives kDidNotWork.
            return {E::Failed, outcome == O::ChallengeOver ? kChallengeNoLongerOpen : kDidNotWork};
        case OnlineRequestKind::Unblock:
            if (done) return {E::Done, {}};
            return {E::Failed, kDidNotWork};
        case OnlineRequestKind::Accept:
            if (done) return {};  // the accepted game comes on the board and closes the menu
            return {E::Failed, outcome == O::ChallengeOver ? kChallengeNoLongerOpen : kDidNotWork};
        case OnlineRequestKind::Resign:
            // A resign that went through changes no page, since the menu was closed when it was
            // sent.
            if (done) return {};
            return {E::ResignRefused, kDidNotWork};
        case OnlineRequestKind::Report:
            switch (outcome) {
                case O::Done: return {E::Done, {}};
                case O::ChallengeOver: return {E::Failed, "{name} can no longer be reported."};
                case O::TooMany: return {E::Failed, "You have sent too many reports. Try again tomorrow."};
                case O::AlreadyReported: return {E::Failed, "You already reported {name} in the last day."};
                case O::NoAnswer: return {E::Failed, kReportUnreachable};
                case O::OpenGame:
                case O::AlreadyChallenged:
                case O::Failed: return {E::Failed, kReportNotSent};
                default: return {};
            }
        default: return {};  // MorePlayers, OpenGame and Leave await no answer
    }
}

}  // namespace

bool MobileShell::onAccount(const AccountStatus& status) {
    if (account_ == status) return false;
    // first is true only for the first status received.
    const bool first = !account_;
    account_ = status;
    if (first) layOut();  // the Multiplayer button appears
    const bool loggedIn = status.kind == AccountStatusKind::LoggedIn;
    // A login finished on the log-in page replaces that page with Multiplayer rather than pushing,
    // so Back goes where it would have gone from the log-in page.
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

bool MobileShell::setPlayerRows(const PlayerRows& rows) {
    // The call is ignored only when all four fields match; for example, loadingMore flipping alone
    // still rebuilds.
    if (rows.state == players_.state && rows.hasMore == players_.hasMore && rows.loadingMore == players_.loadingMore &&
        sameRows(rows.rows, players_.rows))
        return false;
    players_ = rows;
    rebuild();
    return true;
}

bool MobileShell::setMultiplayerCount(std::int32_t count) {
    // Negative counts are clamped to 0, so a call with -3 after a count of 0 changes nothing and
    // returns false.
    count = std::max(count, 0);
    if (count == multiplayerCount_) return false;
    multiplayerCount_ = count;
    rebuild();
    return true;
}

bool MobileShell::setOnlinePanel(const OnlinePanel& panel) {
    if (samePanel(panel, panel_)) return false;
    panel_ = panel;
    // Run before rebuild so that the rebuilt page shows any state change the new panel causes.
    checkOpenChallenge();
    rebuild();
    return true;
}

void MobileShell::checkOpenChallenge() {
    // Lists that are not Loaded say nothing about whether a challenge exists, so nothing is
    // decided from them.
    if (panel_.state != ListState::Loaded) return;
    MenuSubject& subject = menu_.subject;
    // Only a Player page whose challenge is known to be sent is followed.
    if (menu_.page == MenuPage::Player && menu_.requestState == PageRequestState::ChallengeOpen) {
        const auto withSubject = [&](const auto& entry) { return entry.player == subject.playerId; };
        const auto challenge = std::find_if(panel_.outgoing.begin(), panel_.outgoing.end(), withSubject);
        const auto game = std::find_if(panel_.openGames.begin(), panel_.openGames.end(),
                                       [&](const GameRow& row) { return row.opponentId == subject.playerId; });
        // Order matters: a challenge still listed counts as open even if a game with that player
        // is also open. Only once the challenge is gone does an open game with that player count
        // as acceptance.
        if (challenge != panel_.outgoing.end()) {
            menu_.challengeSeenOpen = true;
            subject.challengeId = challenge->challenge;  // so that Withdraw names it
        } else if (game != panel_.openGames.end()) {
            menu_.requestState = PageRequestState::ChallengeAccepted;
            menu_.acceptedGameId = game->gameId;
            logMenu("challenge accepted");
        } else if (menu_.challengeSeenOpen) {
            menu_.requestState = PageRequestState::ChallengeNotAccepted;
            logMenu("challenge not accepted");
        }
        // Neither, and never seen: the server has not listed the challenge yet.
    }
    // An idle Incoming page whose challenge is no longer in the incoming list shows it as no
    // longer open. A page that is Waiting is left for its answer.
    if (menu_.page == MenuPage::Incoming && menu_.requestState == PageRequestState::Idle &&
        std::none_of(panel_.incoming.begin(), panel_.incoming.end(),
                     [&](const net::Challenge& c) { return c.challenge == subject.challengeId; })) {
        menu_.requestState = PageRequestState::Failed;
        menu_.answerText = kChallengeNoLongerOpen;
    }
}

bool MobileShell::onOnlineGame(const std::optional<OnlineGameView>& game) {
    // No game before and none now: nothing to do.
    if (!game && !onlineGame_) return false;
    // Same game id: only the shown fields decide whether to rebuild, and the menu stays as it is.
    if (game && onlineGame_ && game->gameId == onlineGame_->gameId) {
        if (sameShownGame(*game, *onlineGame_)) return false;
        onlineGame_ = game;
        rebuild();
        return true;
    }
    // A first or different game closes the menu, whatever page it was on.
    if (game) {
        onlineGame_ = game;
        closeMenu();
        log("ui online game on the board");
    } else {
        onlineGame_.reset();
        // Only the pages about the online game close when it leaves; others stay open.
        if (menu_.page == MenuPage::ResignConfirmation || menu_.page == MenuPage::GameResult) closeMenu();
        log("ui online game left");
    }
    rebuild();
    return true;
}

void MobileShell::openResultPage() {
    // Opening on GameResult clears the stack, so Back from it closes the menu.
    openMenuOn(MenuPage::GameResult);
    rebuild();
    logMenu("result");
}

void MobileShell::onAnswer(const OnlineAnswer& answer) {
    // Answers that are not awaited, or that answer a request other than the last one sent, are
    // dropped. Sending a new request thus supersedes the old one's answer.
    if (!menu_.awaitingAnswer || answer.kind != menu_.awaitedRequest) return;
    menu_.awaitingAnswer = false;
    const Reaction reaction = reactionTo(answer.kind, answer.outcome);
    switch (reaction.effect) {
        case Reaction::Effect::None: break;
        case Reaction::Effect::Open:
            menu_.requestState = PageRequestState::ChallengeOpen;
            menu_.challengeSeenOpen = false;
            checkOpenChallenge();  // your games may list the challenge already, before this answer
            break;
        case Reaction::Effect::Done:
            menu_.requestState = PageRequestState::Done;
            // blockedAfterReport is set only when the block was sent from the Report page, which
            // ReportBlock does.
            if (answer.kind == OnlineRequestKind::DeclineAndBlock && menu_.page == MenuPage::Report)
                menu_.blockedAfterReport = true;
            break;
        // A refused resign reopens the resign page with a cleared stack, then falls into Failed so
        // the sentence is shown there.
        case Reaction::Effect::ResignRefused: openMenuOn(MenuPage::ResignConfirmation); [[fallthrough]];
        case Reaction::Effect::Failed:
            menu_.requestState = PageRequestState::Failed;
            // The sentence goes through displayName with the subject's name, the name that {name}
            // stands for.
            menu_.answerText = displayName(reaction.text, menu_.subject.displayName);
            break;
    }
    // Only Done is logged as done; every other outcome counts as refused, even one with no effect
    // on the page.
    logMenu(answer.outcome == AnswerOutcome::Done ? "answer done" : "answer refused");
    rebuild();
}

}  // namespace chess
