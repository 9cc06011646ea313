// Account deletion on the realm's own page. The realm does not say whether the player
// deleted the account; a deleted account's refresh token is refused with "invalid_grant",
// so a checker tries the refresh grant while the page is open, and once more at the end.
#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "net/account.h"
#include "net/account_texts.h"
#include "net/base64url.h"
#include "net/pkce.h"
#include "net/result_page.h"
#include "net/token_grant.h"

namespace chess::net {
namespace {

constexpr auto kCheckerSlice = std::chrono::milliseconds(20);

// Stops and joins the checker on every way out of the deletion task.
class CheckerThread {
public:
    template <class Body>
    explicit CheckerThread(Body body) : thread_([this, body] { body(stop_); }) {}
    ~CheckerThread() { stopAndJoin(); }
    CheckerThread(const CheckerThread&) = delete;
    CheckerThread& operator=(const CheckerThread&) = delete;

    void stopAndJoin() {
        stop_.exchange(true);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

void Account::doDeleteAccount() {
    AuthorizeRequest request;
    request.realm = issuer_;
    request.clientId = kClientId;
    request.state = base64UrlEncode(deps_.randomBytes(16));
    request.codeChallenge = pkceChallenge(base64UrlEncode(deps_.randomBytes(32)));  // no code is ever exchanged
    request.action = "delete_account";
    request.login = true;
    {
        const std::lock_guard lock(viewMutex_);
        request.loginHint = loginHint_;
    }

    RoundTrip trip;
    {
        CheckerThread checker([this](const std::atomic<bool>& stop) { runChecker(stop); });
        const CallbackHandler handler = [state = request.state](const Callback& callback) {
            return CallbackReply{notDeletedText(), callback.state == state};
        };
        trip = authorizeInBrowser("delete-account", request, handler);
        checker.stopAndJoin();  // a check in its request finishes first
    }

    if (snapshot().state != AccountState::Deleting || stopFlag_.load()) return;
    if (trip.callback) log("delete-account came back: not deleted");
    const DeleteCheck outcome = checkDeleted("after the browser");
    if (outcome == DeleteCheck::Deleted) return;  // already signed out by the check
    log(outcome == DeleteCheck::Kept ? "delete-account kept: the account still works"
                                     : "delete-account not checked: the realm did not answer");
    // Published only while still deleting: a renewal refused meanwhile has signed out.
    const std::lock_guard lock(viewMutex_);
    if (view_.state != AccountState::Deleting) return;
    if (outcome == DeleteCheck::Kept)
        publishLocked(AccountState::SignedIn, view_.userName,
                      std::string_view(trip.notice) == kNoticeNoBrowser ? kNoticeNoBrowser : "", true);
    else
        publishLocked(AccountState::SignedIn, view_.userName, kNoticeNotChecked, view_.online);
}

void Account::runChecker(const std::atomic<bool>& stopChecker) {
    try {
        while (!stopChecker.load()) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deps_.deleteCheckMs);
            while (!stopChecker.load()) {
                const auto left = deadline - std::chrono::steady_clock::now();
                if (left <= std::chrono::steady_clock::duration::zero()) break;
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kCheckerSlice));
            }
            if (stopChecker.load()) return;
            if (checkDeleted("while the browser was open") == DeleteCheck::Deleted) {
                cancelFlag_.exchange(true);  // the browser wait ends
                return;
            }
        }
    } catch (const std::exception& e) {
        // The final check after the browser still decides.
        log(std::string("delete-account check failed: ") + e.what());
    }
}

Account::DeleteCheck Account::checkDeleted(const char* when) {
    const std::lock_guard renewing(renewMutex_);
    std::string sent;
    {
        const std::lock_guard lock(viewMutex_);
        if (view_.state != AccountState::Deleting) return DeleteCheck::Deleted;
        sent = refresh_;
    }
    if (sent.empty() || stopFlag_.load()) return DeleteCheck::NotChecked;  // after a stop, nothing is checked
    const GrantAnswer answer = readGrantAnswer(post(tokenUrl(), refreshGrantForm(sent, kClientId)));

    std::unique_lock lock(viewMutex_);
    if (view_.state != AccountState::Deleting) return DeleteCheck::Deleted;
    if (answer.kind == GrantAnswer::Kind::Tokens) {
        refresh_ = answer.tokens.refreshToken.empty() ? sent : answer.tokens.refreshToken;
        access_ = answer.tokens.accessToken;
        const SavedAccount renewed{refresh_, view_.userName};
        lock.unlock();
        saveIfCurrent(renewed);
        return DeleteCheck::Kept;
    }
    if (answer.kind == GrantAnswer::Kind::Refused && answer.error == "invalid_grant") {
        std::string storeError;
        deps_.store->erase(&storeError);
        access_.clear();
        refresh_.clear();
        loginHint_.clear();
        view_.state = AccountState::SignedOut;
        view_.userName.clear();
        view_.notice = kNoticeDeleted;
        view_.online = false;
        ++view_.changeCounter;
        log(std::string("delete-account done: the realm refused the refresh token ") + when +
            (storeError.empty() ? "" : "; the store: " + storeError));
        return DeleteCheck::Deleted;
    }
    return DeleteCheck::NotChecked;
}

}  // namespace chess::net
