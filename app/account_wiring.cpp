#include "app/account_wiring.h"

#include <chrono>

#include "app/platform.h"
#include "online/presence.h"

namespace chess {
namespace {

// How long a logout waits for the presence's DELETE before it revokes anyway: as long as the
// exit gives each sign-out.
constexpr std::chrono::milliseconds kSignOutWait{5000};

}  // namespace

AccountStatus accountStatusFrom(const net::AccountView& view) {
    using S = net::AccountState;
    AccountStatus status;
    status.notice = view.notice;
    switch (view.state) {
        case S::Waiting: status.kind = AccountStatusKind::Browser; break;
        case S::Restoring:
        case S::Exchanging:
        case S::SigningOut: status.kind = AccountStatusKind::Busy; break;
        case S::SignedIn:
            status.kind = AccountStatusKind::LoggedIn;
            status.userName = view.userName;
            break;
        case S::Deleting:
            status.kind = AccountStatusKind::Deleting;
            status.userName = view.userName;
            break;
        default: status.kind = AccountStatusKind::LoggedOut; break;
    }
    return status;
}

std::function<std::string(const std::string&)> browserHook(bool print, LogSink log) {
    if (!print) return platform::openUrl;
    return [log = std::move(log)](const std::string& url) {
        log("account: browse: " + url);
        return std::string();
    };
}

void forwardAccountRequest(net::Account& account, net::Presence& presence, AccountRequest request) {
    switch (request) {
        case AccountRequest::LogIn: account.logIn(false); break;
        case AccountRequest::CreateAccount: account.logIn(true); break;
        case AccountRequest::CancelLogin: account.cancel(); break;
        case AccountRequest::LogOut:
            if (account.snapshot().state == net::AccountState::SignedIn) presence.signOut(account.accessToken());
            // Outside signed-in the account refuses and says why. The presence goes before the
            // revocation, which may end its access token at the provider.
            account.logOut([&presence] { presence.awaitSignOuts(kSignOutWait); });
            break;
        case AccountRequest::DeleteAccount: account.deleteAccount(); break;
    }
}

}  // namespace chess
