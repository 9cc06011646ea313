// The controller's frame: the services switched on or off, the notices and the Multiplayer
// count, the shell's online models, the answers to actions, and the board's game.
#include "net/account_texts.h"
#include "online/answer_outcome.h"
#include "online/inbox.h"
#include "online/online.h"
#include "online/online_game.h"
#include "online/online_panel.h"
#include "online/presence.h"
#include "ui/shell/mobile_shell.h"

namespace chess {
namespace {

// Any 2xx status counts as success. A status of 0, or any other value, is a failure.
bool succeeded(int status) { return status >= 200 && status <= 299; }

// The Inbox numbers its notices from 1, so this id is never one of its.
constexpr std::uint32_t kFailureNoticeId = 0;

// The account ended the session because its tokens were refused, rather than the player
// logging out: the account says so in its notice.
bool sessionEnded(const MobileShell& shell) {
    // A missing account status reads as "no ended session". The state must be LoggedOut and must
    // also carry the logged-out notice.
    const std::optional<AccountStatus>& account = shell.accountStatus();
    return account && account->kind == AccountStatusKind::LoggedOut && account->notice == net::kNoticeLoggedOut;
}

}  // namespace

bool OnlineGame::update(MobileShell& shell, bool signedIn) {
    // Called every frame, so the client follows sign-in changes within one frame.
    online->setEnabled(signedIn);
    // The game vanishes from the board when the session ends under it: the player is told why,
    // until they close the notice or sign in again.
    if (!signedIn && boardGameId && sessionEnded(shell)) failureNotice = NoticeKind::LoggedOut;
    // Signing in clears only the LoggedOut notice. A MoveNotSent notice stays until the player
    // closes it.
    if (signedIn && failureNotice == NoticeKind::LoggedOut) failureNotice.reset();
    // Polled before the signed-out return, so the Multiplayer count drops to 0 and any Inbox
    // notice clears even while signed out.
    bool changed = pollNotices(shell, signedIn);
    if (!signedIn) {
        // Dropped so that a game asked for before sign-out is not opened after the next sign-in.
        wantedGameId.clear();
        if (boardGameId) changed |= leaveGame(shell);
        return changed;
    }
    // A Leave from apply is carried out here, before the focus is chosen, so the game it left is
    // not focused again.
    if (leaveRequested) {
        leaveRequested = false;
        if (boardGameId) changed |= leaveGame(shell);
    }

    const net::OnlineFocus shellFocus = shell.onlineFocus();
    // The focus is chosen in this order: a wanted game, then the Players or YourGames page, then
    // the board's game when the shell focuses on nothing, else none. For example, on the Players
    // page with a game on the board, view.game may not be that game, and syncBoard is skipped.
    if (!wantedGameId.empty()) {
        online->setFocus(net::OnlineFocus::Game, wantedGameId);
    } else if (shellFocus == net::OnlineFocus::Players || shellFocus == net::OnlineFocus::YourGames) {
        online->setFocus(shellFocus, std::string());
    } else if (shellFocus == net::OnlineFocus::None && boardGameId) {
        online->setFocus(net::OnlineFocus::Game, *boardGameId);
    } else {
        online->setFocus(net::OnlineFocus::None, std::string());
    }

    const net::OnlineView view = online->snapshot();
    // The players list is handed over only while the menu shows that page; the panel is handed
    // over every frame.
    if (shell.menuOpen() && shellFocus == net::OnlineFocus::Players)
        changed |= shell.setPlayerRows(makePlayerRows(view));
    changed |= shell.setOnlinePanel(makeOnlinePanel(view));
    // The answer sequence is compared, so each batch of answers is handled once, however many
    // frames show the same view.
    if (view.answer.seq != lastAnswerSeq) {
        // Every answer since the last frame, in order: one that a later answer replaced may be
        // the refusal of a posted move, which the board must follow.
        if (view.answers.empty()) onEvent(shell, view.answer);  // the empty answer of a view just reset
        for (const net::ActionResult& answer : view.answers) onEvent(shell, answer);
        lastAnswerSeq = view.answer.seq;
        // Marking up to this sequence empties the answers that the next snapshot carries, until a
        // new one arrives.
        online->markAnswersHandled(lastAnswerSeq);
        changed = true;
    }
    // The wanted game is retried each frame until loadGame clears wantedGameId.
    if (!wantedGameId.empty()) changed |= loadGame(shell, view);
    // The board follows the view only when the focused game is the one on the board.
    if (boardGameId && view.game && view.game->game == *boardGameId) changed |= syncBoard(shell, view);
    return changed;
}

bool OnlineGame::pollNotices(MobileShell& shell, bool signedIn) {
    // Without an Inbox, neither the events liveness nor the presence resting state is touched.
    if (!inbox) return false;
    inbox->setActive(signedIn);
    const net::InboxView snapshot = inbox->snapshot();
    if (!signedIn) {
        // Signed out, the presence stops resting, so its heartbeat resumes on the next sign-in.
        online->setEventsLive(false);
        if (presence) presence->setResting(false);
        shownNotice.reset();
        // Still handed over so that a failure notice, such as LoggedOut, stays visible while
        // signed out.
        const bool noticeChanged = handNotice(shell);
        const bool countChanged = shell.setMultiplayerCount(0);
        return noticeChanged || countChanged;
    }

    online->setEventsLive(snapshot.live);
    // The presence rests exactly while the Inbox's events poll is live, so only one of them checks
    // in.
    if (presence) presence->setResting(snapshot.live);
    // An empty id means no game is on the board.
    inbox->setCurrentGame(boardGameId.value_or(std::string()));
    const std::pair<std::uint32_t, std::uint32_t> counts{static_cast<std::uint32_t>(snapshot.gameEvents),
                                                         static_cast<std::uint32_t>(snapshot.challengeEvents)};
    // A changed pair of counts triggers one refresh. For example, challenge events going from 3 to
    // 4 refreshes once, and the same pair next frame does nothing.
    if (counts != lastEventCounts) {
        lastEventCounts = counts;
        online->refreshNow();
    }
    const bool countChanged = shell.setMultiplayerCount(static_cast<std::int32_t>(snapshot.yourMove.size()));

    // Only the Inbox's first notice is ever shown.
    if (snapshot.notices.empty())
        shownNotice.reset();
    else
        shownNotice = snapshot.notices.front();
    const bool noticeChanged = handNotice(shell);
    return noticeChanged || countChanged;
}

bool OnlineGame::handNotice(MobileShell& shell) {
    std::optional<NoticeView> notice;
    if (failureNotice) {
        // The failure notice takes precedence over Inbox notices and carries id 0, so
        // onNoticeButton can tell it apart.
        notice = NoticeView{*failureNotice, {}, true, kFailureNoticeId};
    } else if (shownNotice) {
        const bool declined = shownNotice->kind == NoticeKind::Declined;
        // The third field is false only for a Declined notice that has no display name.
        notice = NoticeView{shownNotice->kind, shownNotice->displayName, !declined || !shownNotice->displayName.empty(),
                            static_cast<std::uint32_t>(shownNotice->id)};
    }
    const bool changed = shell.onNotice(notice);
    // Logged only when the shell reports a change, so a notice held across frames is logged once.
    if (changed && notice) log(std::string("notice ") + net::noticeKindName(notice->kind) + " shown");
    return changed;
}

void OnlineGame::dropMoveNotice() {
    // Only MoveNotSent is dropped; a LoggedOut notice is left alone.
    if (failureNotice == NoticeKind::MoveNotSent) failureNotice.reset();
}

void OnlineGame::onEvent(MobileShell& shell, const net::ActionResult& result) {
    // Move answers only set the refusal state and return early, so the shell's onAnswer never sees
    // them.
    if (result.kind == net::OnlineActionKind::Move) {
        if (succeeded(result.status)) {
            log("move accepted");
        } else {
            log("move refused " + std::to_string(result.status) + ": the board follows the server");
            refused = true;
            // Records whether the refusal carried a verdict of the service's own, along with the
            // game revision at which it came.
            refusedUnheard = !serviceVerdict(result);
            refusedAtRevision = result.gameRevision;
            posted = false;
        }
        return;
    }
    // The display name comes from the loaded players list. If that player is not loaded, no
    // outgoing challenge is noted.
    if (inbox && result.kind == net::OnlineActionKind::Challenge && succeeded(result.status) &&
        !result.challenge.empty()) {
        for (const net::Player& player : online->snapshot().players)
            if (player.player == result.player) inbox->noteOutgoingChallenge(result.challenge, player.displayName);
    }
    const OnlineAnswer answer = answerOutcome(result);
    const bool accepted = result.kind == net::OnlineActionKind::Accept && answer.outcome == AnswerOutcome::Done;
    const bool openGame = result.kind == net::OnlineActionKind::Challenge && answer.outcome == AnswerOutcome::OpenGame;
    // A game opens only for an Accept that is Done, or a Challenge whose outcome is OpenGame, and
    // only when the answer names a game.
    if ((accepted || openGame) && !result.game.empty()) wantedGameId = result.game;
    shell.onAnswer(answer);
}

void OnlineGame::onNoticeButton(std::uint32_t noticeId, NoticeButton button) {
    // The failure notice is matched by its fixed id and closed whatever button is reported.
    if (failureNotice && noticeId == kFailureNoticeId) {
        log(std::string("notice ") + net::noticeKindName(*failureNotice) + ": " +
            std::string(noticeButtonName(button)));
        failureNotice.reset();  // Close is its only button
        return;
    }
    // The button belongs to a notice no longer shown, for example one replaced by a newer first
    // notice since the frame it was drawn in.
    if (!inbox || !shownNotice || static_cast<std::uint32_t>(shownNotice->id) != noticeId) {
        log("notice gone before its button was handled");
        return;
    }
    // Taken out of shownNotice and dismissed in the Inbox, so the next poll shows the following
    // notice instead of this one.
    const net::InboxNotice notice = std::move(*shownNotice);
    shownNotice.reset();
    inbox->dismissNotice(notice.id);
    log(std::string("notice ") + net::noticeKindName(notice.kind) + ": " + std::string(noticeButtonName(button)));
    switch (button) {
        case NoticeButton::Accept:
            online->accept(notice.challenge);
            inbox->removeChallenge(notice.challenge);
            break;
        case NoticeButton::Decline:
        case NoticeButton::DeclineAndBlock:
            online->decline(notice.challenge, button == NoticeButton::DeclineAndBlock);
            inbox->removeChallenge(notice.challenge);
            break;
        case NoticeButton::Open:
            // The comparison with the optional is true when no game is on the board. Opening the
            // game already on the board does nothing.
            if (!notice.game.empty() && notice.game != boardGameId) wantedGameId = notice.game;
            break;
        default: break;  // Later and Close only dismiss
    }
}

}  // namespace chess
