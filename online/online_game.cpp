/*
 * Builds the controller from the board hooks and routes the shell's requests to the online client.
 * Most request kinds queue one action at once. Accept and Decline also drop that challenge from
 * the Inbox. OpenGame and Leave only set wantedGameId or leaveRequested, which the next update
 * acts on.
 */
#include "online/online_game.h"

#include "online/inbox.h"
#include "online/online.h"

namespace chess {

// The hooks are split into separate fields: hotSeat is copied as a pointer, and the three
// callbacks are moved.
OnlineGame::OnlineGame(net::Online* online, BoardHooks hooks, std::function<void(const std::string&)> log)
    : online(online),
      hotSeat(hooks.hotSeat),
      show(std::move(hooks.show)),
      replace(std::move(hooks.replace)),
      leave(std::move(hooks.leave)),
      logSink(std::move(log)) {}

// Either client may be null. Inbox-dependent steps then do nothing: pollNotices returns false, the
// challenge bookkeeping is skipped, and notice buttons other than the failure notice's are logged
// as gone.
void OnlineGame::attach(net::Inbox* inboxClient, net::Presence* presenceClient) {
    inbox = inboxClient;
    presence = presenceClient;
}

void OnlineGame::log(const std::string& text) const {
    // With no sink, logging does nothing. Every line gets the "online: " prefix.
    if (logSink) logSink("online: " + text);
}

void OnlineGame::apply(const OnlineRequest& request) {
    using K = OnlineRequestKind;
    // Accepting or declining drops the challenge from the Inbox at once, so its row and notice do
    // not linger until the next Inbox read.
    const auto dropChallenge = [&] {
        if (inbox) inbox->removeChallenge(request.id);
    };
    switch (request.kind) {
        case K::MorePlayers: online->requestMorePlayers(); break;
        case K::Challenge: online->challenge(request.id); break;
        case K::Withdraw: online->withdraw(request.id); break;
        case K::Accept:
            online->accept(request.id);
            dropChallenge();
            break;
        case K::Decline:
        case K::DeclineAndBlock:
            online->decline(request.id, request.kind == K::DeclineAndBlock);
            dropChallenge();
            break;
        case K::Unblock: online->unblock(request.id); break;
        case K::OpenGame:
            // An empty id leaves any earlier wanted game in place.
            if (!request.id.empty()) wantedGameId = request.id;
            break;
        case K::Resign:
            // Resign does nothing unless a game is on the board; it always targets that game, not
            // request.id.
            if (boardGameId) online->resign(*boardGameId);
            break;
        // Leaving needs the shell, which apply does not have, so update performs it in the next
        // frame.
        case K::Leave: leaveRequested = true; break;
        case K::Report: online->report(request.id, request.reason, request.game); break;
        default: break;  // a kind the shell does not send
    }
}

}  // namespace chess
