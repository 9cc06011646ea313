#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/http_client.h"
#include "net/loopback_listener.h"
#include "net/oidc_request.h"
#include "net/session_token.h"
#include "net/token_store.h"

namespace chess::net {

enum class AccountState : std::uint8_t {
    SignedOut = 0,
    Restoring = 1,
    Waiting = 2,
    Exchanging = 3,
    SignedIn = 4,
    SigningOut = 5,
    Deleting = 6
};

// "signed-out", "restoring", "waiting", "exchanging", "signed-in", "signing-out",
// "deleting"; "?" for any other value.
const char* accountStateName(AccountState state);

// The account as the main thread sees it: one copy taken under the account's lock.
struct AccountView {
    AccountState state = AccountState::SignedOut;
    std::string userName;  // display name; empty when none
    std::string notice;    // one sentence about the last outcome; empty when nothing to say
    bool online = false;   // the realm confirmed the session during this run
    std::int32_t changeCounter = 0;

    friend bool operator==(const AccountView&, const AccountView&) = default;
};

// A platform's own browser session: (authorize URL, callback scheme, cancel flag, wait in
// ms, error out) → the URL the session was finally sent to; nothing, with the error, otherwise.
using PlatformAuthorize = std::function<std::optional<std::string>(
    const std::string&, const std::string&, const std::atomic<bool>&, std::int64_t, std::string*)>;

struct AccountDeps {
    HttpClient* client = nullptr;                            // not owned; only form posts
    TokenStore* store = nullptr;                             // not owned
    std::function<std::string(const std::string&)> openUrl;  // empty answer: the browser opened
    PlatformAuthorize platformAuthorize;                     // empty: the loopback listener is used
    std::function<std::string(std::size_t)> randomBytes;     // may throw
    std::function<void(const std::string&)> logSink;         // empty: nothing is logged
    std::int64_t browserWaitMs = 600000;
    std::int64_t deleteCheckMs = 5000;
};

// The notice after a token request that got no answer: the libcurl sentence when the client
// has no libcurl, else the unreachable-server sentence.
std::string loginFailureNotice(const HttpResponse& response);

// The player's account at the login realm: browser login with PKCE, the session kept in the
// token store across runs, the access token for the online components and its renewal,
// logout with revocation and account deletion. Each flow runs on one worker thread at a
// time; the main thread reads snapshots. Renewals run on the asking thread.
class Account {
public:
    Account(std::string issuer, AccountDeps deps);
    ~Account();
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    // The first half of stop, for a teardown that stops other workers before the account: every
    // request to the realm in flight ends at once and none starts any more (renewals answer
    // false, so no worker that asks for one waits on the realm), and a browser wait ends.
    void beginStop();
    // beginStop, then joins the worker; afterwards no account work runs.
    void stop();

    AccountView snapshot() const;
    std::string accessToken() const;  // empty when there is none
    // The access token with the session it belongs to, for a request that may need a renewal.
    SessionToken sessionToken() const;

    void restore();
    void logIn(bool createAccount);
    void cancel();
    // `beforeRevocation` runs on the worker after the token file is erased and before the
    // refresh token is revoked (may be empty).
    void logOut(std::function<void()> beforeRevocation = {});
    void deleteAccount();

    // Renewal after the service refused `rejected`: true when the caller should retry with the
    // token sessionToken now gives, which then belongs to the same session. False once that
    // session has ended: a request is never sent again under another sign-in. Safe from any thread.
    bool renew(const SessionToken& rejected);
    bool renewNow();

private:
    enum class Flow : std::uint8_t { Restore, LogIn, CreateAccount, LogOut, Delete };

    // What one browser round trip gives back besides the callback.
    struct RoundTrip {
        std::optional<Callback> callback;
        std::string error;
        const char* notice = "";
    };

    // The deletion check's answer: deleted (or no longer deleting), kept, or not checked.
    enum class DeleteCheck : std::uint8_t { Deleted = 0, Kept = 1, NotChecked = 2 };

    void publish(AccountState state, std::string userName, std::string notice, bool online);
    void publishLocked(AccountState state, std::string userName, std::string notice, bool online);
    void log(const std::string& line) const;
    void runTask(Flow flow, std::function<void()> task);
    void endFailed(Flow flow, const char* what);

    void doRestore();
    void doLogIn(bool createAccount);
    void doLogOut(std::string refreshToken, const std::function<void()>& beforeRevocation);
    void doDeleteAccount();
    bool doRenew(const SessionToken* rejected);
    // Under viewMutex_: a session is there to renew, and it is the one of `rejected` when given.
    bool renewableLocked(const SessionToken* rejected) const;

    std::optional<Callback> awaitCallback(const char* purpose, AuthorizeRequest& request);
    RoundTrip authorizeInBrowser(const char* purpose, AuthorizeRequest& request, const CallbackHandler& handler);
    DeleteCheck checkDeleted(const char* when);
    // Writes a renewed session to the token file unless a logout or a refusal ended it meanwhile.
    void saveIfCurrent(const SavedAccount& account);
    void runChecker(const std::atomic<bool>& stopChecker);
    std::string tokenUrl() const;
    // Posts a form to the realm; a stop ends the post at once, also one begun after it.
    HttpResponse post(const std::string& url, const std::string& form);

    const std::string issuer_;
    const AccountDeps deps_;

    std::mutex renewMutex_;  // one refresh grant with the current token at a time; before storeMutex_
    // Orders a renewal's write of the token file against a logout's erase, so that the file is
    // written outside viewMutex_ (a frame's snapshot never waits on the disk); before viewMutex_.
    std::mutex storeMutex_;
    mutable std::mutex viewMutex_;
    AccountView view_;
    std::string access_;
    std::string refresh_;
    std::string loginHint_;
    std::uint64_t session_ = 0;  // counts the sign-ins; each login or restore begins a new session

    std::atomic<bool> cancelFlag_{false};  // the player's Cancel (and a stop): a browser wait ends
    std::atomic<bool> stopFlag_{false};    // set once: the realm's requests end
    std::thread worker_;
};

}  // namespace chess::net
