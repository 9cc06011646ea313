/*
 * Builds the online services for a window run and wires them together. The polling client and the
 * events client get the same token and renewal callbacks, and both callbacks go to the account.
 * The controller gets hooks that move games onto and off the board through the game session, and
 * it is attached to the events client and the presence.
 */
#include "app/online_wiring.h"

#include "app/game_session.h"
#include "net/account.h"
#include "net/http_client.h"

namespace chess {

OnlineServices makeOnlineGame(const std::string& apiBase, net::HttpClient* client, net::Account* account,
                              GameSession* gameSession, const std::function<void(const std::string&)>& log,
                              net::Presence* presence) {
    // Both lambdas hold the raw account pointer, so the account must outlive the clients that call
    // them.
    const std::function<net::SessionToken()> accessToken = [account] { return account->sessionToken(); };
    const std::function<bool(const net::SessionToken&)> renew = [account](const net::SessionToken& refused) {
        return account->renew(refused);
    };
    // An empty --api falls back to the default service.
    const std::string base = apiBase.empty() ? std::string(kDefaultApiBase) : apiBase;

    OnlineServices services;
    net::OnlineDeps onlineDeps;
    onlineDeps.client = client;
    onlineDeps.accessToken = accessToken;
    onlineDeps.renew = renew;
    onlineDeps.log = log;
    // Poll periods in milliseconds: 10 s for the player and game lists and 3 s for an open game.
    onlineDeps.playersPeriodMs = 10000;
    onlineDeps.yourGamesPeriodMs = 10000;
    onlineDeps.gamePeriodMs = 3000;
    services.online = std::make_unique<net::Online>(base, std::move(onlineDeps));

    net::InboxDeps inboxDeps;
    // The events client gets a new client of its own, which no other service shares.
    inboxDeps.client = std::shared_ptr<net::HttpClient>(net::makeHttpClient());
    inboxDeps.accessToken = accessToken;
    inboxDeps.renew = renew;
    inboxDeps.log = log;
    inboxDeps.waitSeconds = 25;
    inboxDeps.pollTimeoutMs = 35000;
    inboxDeps.backoffFirstMs = 5000;
    inboxDeps.backoffMaxMs = 60000;
    inboxDeps.exitWaitMs = 2000;
    services.inbox = std::make_unique<net::Inbox>(base, std::move(inboxDeps));

    BoardHooks hooks;
    hooks.hotSeat = &gameSession->board;
    hooks.show = [gameSession](rules::Game game, rules::Color remoteSide) {
        gameSession->showOnlineGame(std::move(game), remoteSide);
    };
    hooks.replace = [gameSession](rules::Game game) { gameSession->replaceGame(std::move(game)); };
    hooks.leave = [gameSession] { gameSession->restoreLocalGame(); };
    services.onlineGame = std::make_unique<OnlineGame>(services.online.get(), std::move(hooks), log);
    services.onlineGame->attach(services.inbox.get(), presence);
    return services;
}

}  // namespace chess
