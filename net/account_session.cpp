// The flows that use the refresh token without the browser: the restore at start, the
// renewal of a refused access token, and the logout with revocation.
#include <utility>

#include "net/account.h"
#include "net/account_texts.h"
#include "net/token_grant.h"

namespace chess::net {
namespace {

// A session is live while signed in or while a deletion runs; only then may the refresh token be
// used, and only then does a renewal's answer still count.
bool sessionState(AccountState state) { return state == AccountState::SignedIn || state == AccountState::Deleting; }

// Adds the store's error to a log line, or nothing when the store reported none, so "restore
// refused: x" stays as it is when the erase succeeded.
std::string storeSuffix(const std::string& storeError) {
    return storeError.empty() ? std::string() : "; the store: " + storeError;
}

}  // namespace

// No saved account, or an unreadable one, ends signed out at once; otherwise the view shows
// Restoring under the saved name until the token endpoint answers.
void Account::doRestore() {
    std::string error;
    const std::optional<SavedAccount> saved = deps_.store->load(&error);
    if (!saved) {
        log(error.empty() ? std::string("restore none") : "restore unreadable: " + error);
        publish(AccountState::SignedOut, "", "", false);
        return;
    }
    publish(AccountState::Restoring, saved->userName, "", false);

    // A restore that a stop ends keeps the file, as one without answer does.
    const GrantAnswer answer = readGrantAnswer(post(tokenUrl(), refreshGrantForm(saved->refreshToken, kClientId)));
    switch (answer.kind) {
        case GrantAnswer::Kind::Tokens: {
            const TokenSet& tokens = answer.tokens;
            std::string name = displayNameClaim(tokens.idToken);
            // The ID token's display name wins; an empty claim keeps the saved name.
            if (name.empty()) name = saved->userName;
            // An answer without a new refresh token keeps the one that was sent, so the saved file
            // still holds the token in use.
            const std::string refresh = tokens.refreshToken.empty() ? saved->refreshToken : tokens.refreshToken;
            std::string storeError;
            // A failed save is only logged; the session starts anyway.
            if (!deps_.store->save(SavedAccount{refresh, name}, &storeError)) log("store not saved: " + storeError);
            log("restore signed in as " + name);
            const std::lock_guard lock(viewMutex_);
            access_ = tokens.accessToken;
            refresh_ = refresh;
            loginHint_ = preferredUsernameClaim(tokens.idToken);
            // Bumping session_ starts a new session, so renewals and requests begun under an
            // earlier one are ignored.
            ++session_;
            publishLocked(AccountState::SignedIn, std::move(name), "", true);
            return;
        }
        case GrantAnswer::Kind::Refused: {
            std::string storeError;
            // A refused token cannot be used again, so the file is erased and the player sees the
            // logged-out notice.
            deps_.store->erase(&storeError);
            log("restore refused: " + answer.error + storeSuffix(storeError));
            publish(AccountState::SignedOut, "", kNoticeLoggedOut, false);
            return;
        }
        // With no answer, the player is signed in offline with the saved refresh token and no
        // access token, which a later renewal can still use.
        case GrantAnswer::Kind::NoAnswer: {
            log("restore offline: " + answer.error);
            const std::lock_guard lock(viewMutex_);
            refresh_ = saved->refreshToken;
            ++session_;
            publishLocked(AccountState::SignedIn, saved->userName, "", false);
            return;
        }
    }
}

// A rejected token, when one is given, must belong to the current session; a request from a
// session that has ended gets no renewal.
bool Account::renewableLocked(const SessionToken* rejected) const {
    return sessionState(view_.state) && !refresh_.empty() && (!rejected || rejected->session == session_);
}

// After a stop nothing is renewed: the worker that asks is being stopped too. Nor is a session
// that has ended: its request answers as signed out, whoever is signed in now.
bool Account::doRenew(const SessionToken* rejected) {
    if (stopFlag_.load()) return false;
    std::string before;
    {
        const std::lock_guard lock(viewMutex_);
        if (!renewableLocked(rejected)) return false;
        if (rejected && !access_.empty() && access_ != rejected->token) return true;  // already replaced
        // The refresh token is recorded so that a renewal finished while this one waits can be
        // noticed even without a rejected token.
        before = refresh_;
    }
    // renewMutex_ lets one renewal post at a time, so two workers do not send the same refresh
    // token at once.
    const std::lock_guard renewing(renewMutex_);
    std::string sent, knownName;
    std::uint64_t session = 0;
    {
        const std::lock_guard lock(viewMutex_);
        // Checked again because the state may have changed while this thread waited for
        // renewMutex_.
        if (stopFlag_.load() || !renewableLocked(rejected)) return false;
        // A renewal that finished while this one waited has done the work.
        if (!access_.empty() && (rejected ? access_ != rejected->token : refresh_ != before)) return true;
        sent = refresh_;
        knownName = view_.userName;
        session = session_;
    }
    // The post runs with no lock held, so other threads can read the view meanwhile.
    const GrantAnswer answer = readGrantAnswer(post(tokenUrl(), refreshGrantForm(sent, kClientId)));

    std::unique_lock lock(viewMutex_);
    // When the session ended, a new one began, or refresh_ changed while the post ran, this answer
    // is dropped; the result is true only when the same session now holds another refresh token
    // and an access token.
    if (!sessionState(view_.state) || session_ != session || refresh_ != sent) {
        return sessionState(view_.state) && session_ == session && !access_.empty() && refresh_ != sent;
    }
    switch (answer.kind) {
        // Tokens are kept as they were; the caller learns that no renewal happened.
        case GrantAnswer::Kind::NoAnswer: log("renew offline: " + answer.error); return false;
        case GrantAnswer::Kind::Tokens: {
            const TokenSet& tokens = answer.tokens;
            std::string name = displayNameClaim(tokens.idToken);
            if (name.empty()) name = knownName;
            refresh_ = tokens.refreshToken.empty() ? sent : tokens.refreshToken;
            access_ = tokens.accessToken;
            // An empty preferred-username claim leaves the earlier login hint in place.
            if (std::string hint = preferredUsernameClaim(tokens.idToken); !hint.empty()) loginHint_ = std::move(hint);
            const SavedAccount renewed{refresh_, name};
            view_.userName = std::move(name);
            view_.online = true;
            ++view_.changeCounter;
            log("renewed");
            // Unlocked before saving, because saveIfCurrent takes storeMutex_ first and then
            // viewMutex_; holding viewMutex_ here would take them in the opposite order.
            lock.unlock();
            saveIfCurrent(renewed);
            return true;
        }
        // A refused renewal ends the session: file erased, tokens cleared, and the view signed out
        // with the deleted notice if a deletion was running.
        case GrantAnswer::Kind::Refused: {
            std::string storeError;
            deps_.store->erase(&storeError);
            access_.clear();
            refresh_.clear();
            const bool wasDeleting = view_.state == AccountState::Deleting;
            view_.state = AccountState::SignedOut;
            view_.userName.clear();
            view_.notice = wasDeleting ? kNoticeDeleted : kNoticeLoggedOut;
            view_.online = false;
            ++view_.changeCounter;
            if (wasDeleting) cancelFlag_.exchange(true);  // the deletion's browser wait ends
            log("renew refused: " + answer.error + storeSuffix(storeError));
            return false;
        }
    }
    return false;
}

// storeMutex_ orders this write against logout's erase, and the check skips the save once the
// session has ended or a later renewal replaced the token, so an older token is not written over
// the file.
void Account::saveIfCurrent(const SavedAccount& account) {
    const std::lock_guard store(storeMutex_);
    {
        const std::lock_guard lock(viewMutex_);
        if (!sessionState(view_.state) || refresh_ != account.refreshToken) return;
    }
    std::string storeError;
    if (!deps_.store->save(account, &storeError)) log("store not saved: " + storeError);
}

// The file is erased first, then beforeRevocation runs, then the token is revoked at the realm;
// the state ends signed out whatever the revocation returns.
void Account::doLogOut(std::string refreshToken, const std::function<void()>& beforeRevocation) {
    std::string storeError;
    {
        const std::lock_guard store(storeMutex_);  // after a renewal's write, never before it
        if (!deps_.store->erase(&storeError)) log("store not erased: " + storeError);
    }
    if (beforeRevocation) beforeRevocation();
    if (!refreshToken.empty()) {
        // A stop ends the revocation: the token is then forgotten unrevoked (the file is gone
        // already), and the realm ends it when it expires.
        const HttpResponse response = post(realmEndpoints(issuer_).revoke, revocationForm(refreshToken, kClientId));
        // A status of 0 means no answer, so the transport error is logged in place of a status.
        if (response.status == 200)
            log("logout revoked");
        else
            log("logout not revoked (" +
                (response.status != 0 ? "http " + std::to_string(response.status) : response.error) +
                "); forgotten here");
    }
    publish(AccountState::SignedOut, "", "", false);
}

}  // namespace chess::net
