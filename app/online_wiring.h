#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/inbox.h"
#include "online/online.h"
#include "online/online_game.h"

namespace chess {

class GameSession;

namespace net {
class Account;
class HttpClient;
class Presence;
}  // namespace net

// The game service the game uses when --api names none.
inline constexpr char kDefaultApiBase[] = "https://api.zirnchess.org/api/v1";

// The online side of a window run. Fields are destroyed in reverse order, so the controller
// goes before the Inbox and the Online it points to.
struct OnlineServices {
    std::unique_ptr<net::Online> online;
    std::unique_ptr<net::Inbox> inbox;
    std::unique_ptr<OnlineGame> onlineGame;
};

// Builds the online client, the events client and the controller, wired to the account, the
// log and the board. The client serves the online client only; the events client gets its own.
OnlineServices makeOnlineGame(const std::string& apiBase, net::HttpClient* client, net::Account* account,
                              GameSession* gameSession, const std::function<void(const std::string&)>& log,
                              net::Presence* presence);

}  // namespace chess
