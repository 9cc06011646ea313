/*
 * Account's entry points, readers, logging and task runner. Each entry point checks the state and
 * publishes its starting state under one hold of viewMutex_, then hands its flow to runTask, which
 * runs it on the single worker_ thread. The flow bodies publish their own outcomes; endFailed
 * turns a thrown exception into an end state chosen by the flow. Readers copy the view, the access
 * token and the session counter under the same lock, and stop sets both flags before it joins the
 * worker.
 */
#include "net/account.h"

#include <array>
#include <exception>
#include <system_error>
#include <utility>

#include "net/account_texts.h"
#include "net/text_guard.h"

namespace chess::net {
namespace {

const char* flowName(bool createAccount) { return createAccount ? "create-account" : "login"; }

}  // namespace

const char* accountStateName(AccountState state) {
    static constexpr std::array<const char*, 7> kNames = {"signed-out", "restoring",   "waiting", "exchanging",
                                                          "signed-in",  "signing-out", "deleting"};
    // Enum values 0 to 6 index the array in declaration order; a value cast from outside that
    // range, such as 7, gives "?".
    const auto index = std::size_t(state);
    return index < kNames.size() ? kNames[index] : "?";
}

std::string loginFailureNotice(const HttpResponse& response) {
    // Status 0 means no answer came back; only an error text beginning with "libcurl" picks the
    // no-libcurl sentence, and anything else, including a non-zero status, gives the unreachable
    // sentence.
    if (response.status == 0 && response.error.starts_with("libcurl")) return kNoticeNoLibcurl;
    return kNoticeUnreachable;
}

Account::Account(std::string issuer, AccountDeps deps) : issuer_(std::move(issuer)), deps_(std::move(deps)) {}

// The worker's lambda captures this, so it must be joined before the members it uses are
// destroyed.
Account::~Account() { stop(); }

void Account::beginStop() {
    // stopFlag_ ends any post in flight, and cancelFlag_ ends a browser wait that could otherwise
    // last browserWaitMs. Both are set before stop joins, so the join does not sit out that wait.
    stopFlag_.exchange(true);
    cancelFlag_.exchange(true);
}

void Account::stop() {
    beginStop();
    if (worker_.joinable()) worker_.join();
}

AccountView Account::snapshot() const {
    const std::lock_guard lock(viewMutex_);
    return view_;
}

std::string Account::accessToken() const {
    const std::lock_guard lock(viewMutex_);
    return access_;
}

SessionToken Account::sessionToken() const {
    const std::lock_guard lock(viewMutex_);
    // The token and session_ are read under one hold so that they always belong together, and a
    // later renewal can match the token to its sign-in.
    return {access_, session_};
}

void Account::publish(AccountState state, std::string userName, std::string notice, bool online) {
    const std::lock_guard lock(viewMutex_);
    publishLocked(state, std::move(userName), std::move(notice), online);
}

void Account::publishLocked(AccountState state, std::string userName, std::string notice, bool online) {
    view_.state = state;
    view_.userName = std::move(userName);
    view_.notice = std::move(notice);
    view_.online = online;
    // The counter rises on every publish, even one with unchanged fields, and operator== compares
    // it, so a reader can see each publish.
    ++view_.changeCounter;
}

// Every line is stripped of control bytes: several carry texts from outside (the realm's
// error codes, a redirect's parameters), which must not be able to forge output lines.
void Account::log(const std::string& line) const {
    // With an empty logSink nothing is logged and the line is not built.
    if (deps_.logSink) deps_.logSink("account: " + withoutControlBytes(line));
}

std::string Account::tokenUrl() const { return realmEndpoints(issuer_).token; }

HttpResponse Account::post(const std::string& url, const std::string& form) {
    HttpRequest request = formRequest(url, form);
    // Pointing the request's cancel at stopFlag_ is what lets beginStop end this post.
    request.cancel = &stopFlag_;
    return deps_.client->send(request);
}

// The entry points decide on the state and publish their starting state under one hold of
// the view lock, so that a renewal refused on another thread cannot slip in between.
void Account::restore() {
    {
        const std::lock_guard lock(viewMutex_);
        // Only SignedOut or SignedIn may restore; any other state returns silently, with no log
        // line.
        if (view_.state != AccountState::SignedOut && view_.state != AccountState::SignedIn) return;
        publishLocked(AccountState::Restoring, "", "", false);
    }
    runTask(Flow::Restore, [this] { doRestore(); });
}

void Account::logIn(bool createAccount) {
    AccountState refused;
    {
        const std::lock_guard lock(viewMutex_);
        // The state is copied under the lock so that the refusal can be logged after the lock is
        // released.
        refused = view_.state;
        if (refused == AccountState::SignedOut) publishLocked(AccountState::Waiting, "", "", false);
    }
    if (refused != AccountState::SignedOut) {
        log(std::string(flowName(createAccount)) + " ignored: " + accountStateName(refused));
        return;
    }
    runTask(createAccount ? Flow::CreateAccount : Flow::LogIn, [this, createAccount] { doLogIn(createAccount); });
}

void Account::cancel() {
    const std::lock_guard lock(viewMutex_);
    // Exchanging is not cancellable, because the browser has already been told that the login went
    // through.
    if (view_.state == AccountState::Waiting || view_.state == AccountState::Deleting) cancelFlag_.exchange(true);
}

void Account::logOut(std::function<void()> beforeRevocation) {
    AccountState refused;
    std::string refreshToken;
    {
        const std::lock_guard lock(viewMutex_);
        refused = view_.state;
        if (refused == AccountState::SignedIn) {
            // The tokens leave the account under the lock, so no renewal finds this session
            // afterwards; only the worker keeps the refresh token, to revoke it.
            refreshToken = std::exchange(refresh_, {});
            access_.clear();
            loginHint_.clear();
            publishLocked(AccountState::SigningOut, view_.userName, "", false);
        }
    }
    if (refused != AccountState::SignedIn) {
        log(std::string("logout ignored: ") + accountStateName(refused));
        return;
    }
    runTask(Flow::LogOut, [this, token = std::move(refreshToken), before = std::move(beforeRevocation)]() mutable {
        doLogOut(std::move(token), before);
    });
}

void Account::deleteAccount() {
    AccountState refused;
    {
        const std::lock_guard lock(viewMutex_);
        refused = view_.state;
        // The name and the online flag are kept, so the view still shows the player while the
        // realm's page is open.
        if (refused == AccountState::SignedIn) publishLocked(AccountState::Deleting, view_.userName, "", view_.online);
    }
    if (refused != AccountState::SignedIn) {
        log(std::string("delete-account ignored: ") + accountStateName(refused));
        return;
    }
    runTask(Flow::Delete, [this] { doDeleteAccount(); });
}

bool Account::renew(const SessionToken& rejected) { return doRenew(&rejected); }

// A null token asks for a renewal of whatever session is current, without matching a rejected one.
bool Account::renewNow() { return doRenew(nullptr); }

// A task that throws (no random bytes, no thread for the deletion checker) ends as a failed
// flow instead of ending the program; so does a task whose thread cannot start.
void Account::runTask(Flow flow, std::function<void()> task) {
    // Joining first keeps at most one worker; the caller blocks until the previous flow has ended.
    if (worker_.joinable()) worker_.join();
    // The flag is cleared so that a Cancel meant for the previous flow does not end this one.
    cancelFlag_.exchange(false);
    try {
        worker_ = std::thread([this, flow, task = std::move(task)] {
            try {
                task();
            } catch (const std::exception& e) {
                endFailed(flow, e.what());
            }
        });
    } catch (const std::system_error& e) {
        endFailed(flow, e.what());
    }
}

void Account::endFailed(Flow flow, const char* what) {
    // Indexed by Flow's order, from Restore at 0 to Delete at 4.
    static constexpr std::array<const char*, 5> kPurposes = {"restore", "login", "create-account", "logout",
                                                             "delete-account"};
    log(std::string(kPurposes[std::size_t(flow)]) + " failed: " + what);
    const std::lock_guard lock(viewMutex_);
    // A state is published only if the flow still holds its own state, so an outcome already
    // published elsewhere is not overwritten.
    const AccountState state = view_.state;
    switch (flow) {
        case Flow::Restore:
            if (state == AccountState::Restoring) publishLocked(AccountState::SignedOut, "", kNoticeUnfinished, false);
            break;
        case Flow::LogIn:
        case Flow::CreateAccount:
            if (state == AccountState::Waiting || state == AccountState::Exchanging)
                publishLocked(AccountState::SignedOut, "", kNoticeUnfinished, false);
            break;
        case Flow::LogOut:
            if (state == AccountState::SigningOut) publishLocked(AccountState::SignedOut, "", "", false);
            break;
        case Flow::Delete:
            // Nothing was deleted by us: the session goes on as it was.
            if (state == AccountState::Deleting && !stopFlag_.load())
                publishLocked(AccountState::SignedIn, view_.userName, kNoticeDeletionUnfinished, view_.online);
            break;
    }
}

}  // namespace chess::net
