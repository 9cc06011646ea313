#pragma once

#include <functional>
#include <string>

#include "app/log_sink.h"
#include "net/account.h"
#include "ui/shell/shell_requests.h"

namespace chess {

namespace net {
class Presence;
}  // namespace net

// The login realm the game uses when --auth-issuer names none.
inline constexpr char kDefaultIssuer[] = "https://login.zirnchess.org/realms/zirn-chess";

// The account as the shell shows it: the browser step, the busy steps and the two states in
// which the player has an account (the name shows only there); the notice in every state.
AccountStatus accountStatusFrom(const net::AccountView& view);

// The account's way to the browser: with `print`, the address goes to the log as
// "account: browse: " + url and no browser starts; otherwise xdg-open gets it.
std::function<std::string(const std::string&)> browserHook(bool print, LogSink log);

// The shell's account requests, forwarded to the account. Logging out while signed in first
// queues the presence sign-out with the token that is about to end, and the revocation waits
// for it.
void forwardAccountRequest(net::Account& account, net::Presence& presence, AccountRequest request);

}  // namespace chess
