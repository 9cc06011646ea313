// The browser login: authorization code with PKCE, the redirect to the loopback listener (or
// a platform's browser session), and the code exchange.
#include <utility>

#include "net/account.h"
#include "net/account_texts.h"
#include "net/base64url.h"
#include "net/pkce.h"
#include "net/result_page.h"

namespace chess::net {
namespace {

// The app's own redirect on a platform with a browser-session facility.
constexpr char kAppScheme[] = "app.zirnchess";

}  // namespace

void Account::doLogIn(bool createAccount) {
    const std::string purpose = createAccount ? "create-account" : "login";
    const std::string verifier = base64UrlEncode(deps_.randomBytes(32));
    AuthorizeRequest request;
    request.realm = issuer_;
    request.clientId = kClientId;
    request.state = base64UrlEncode(deps_.randomBytes(16));
    request.codeChallenge = pkceChallenge(verifier);
    request.create = createAccount;

    const std::optional<Callback> callback = awaitCallback(purpose.c_str(), request);
    if (!callback) return;
    const std::string reason = checkCallback(*callback, request.state, issuer_);
    if (!reason.empty()) {
        log(purpose + " callback refused: " + reason);
        publish(AccountState::SignedOut, "", kNoticeUnfinished, false);
        return;
    }
    log(purpose + " callback received");
    publish(AccountState::Exchanging, "", "", false);

    // The browser has been told that the login went through, so only a stop ends the exchange; a
    // Cancel that came too late is not one.
    const HttpResponse response =
        post(tokenUrl(), codeGrantForm(callback->code, request.redirectUri, verifier, kClientId));
    if (response.status == 0) {
        log(purpose + " token request failed: " + response.error);
        publish(AccountState::SignedOut, "", loginFailureNotice(response), false);
        return;
    }
    const TokenResponse answer = parseTokenResponse(response.status, response.body);
    if (!answer.tokens) {
        log(purpose + " token refused: " + answer.error);
        publish(AccountState::SignedOut, "", kNoticeUnfinished, false);
        return;
    }
    const TokenSet& tokens = *answer.tokens;
    const std::string name = displayNameClaim(tokens.idToken);

    if (tokens.refreshToken.empty()) {
        log("store not saved: no refresh token");
    } else {
        std::string error;
        if (deps_.store->save(SavedAccount{tokens.refreshToken, name}, &error))
            log("stored in " + deps_.store->location().string());
        else
            log("store not saved: " + error);
    }

    log(purpose + " signed in as " + name);
    const std::lock_guard lock(viewMutex_);
    access_ = tokens.accessToken;
    refresh_ = tokens.refreshToken;
    loginHint_ = preferredUsernameClaim(tokens.idToken);
    ++session_;
    publishLocked(AccountState::SignedIn, name, "", true);
}

std::optional<Callback> Account::awaitCallback(const char* purpose, AuthorizeRequest& request) {
    // Only a redirect that carries this login's state ends the wait; the browser learns at
    // once whether the login went through. A Cancel decides here, before the browser is told:
    // a redirect read after it is turned away and the wait ends cancelled; one accepted before
    // it completes the login.
    const CallbackHandler handler = [this, state = request.state](const Callback& callback) {
        if (cancelFlag_.load()) return CallbackReply{loginResultText(false), false};
        return CallbackReply{loginResultText(checkCallback(callback, state, issuer_).empty()), callback.state == state};
    };
    RoundTrip trip = authorizeInBrowser(purpose, request, handler);
    if (!trip.callback) publish(AccountState::SignedOut, "", trip.notice, false);
    return std::move(trip.callback);
}

Account::RoundTrip Account::authorizeInBrowser(const char* purpose, AuthorizeRequest& request,
                                               const CallbackHandler& handler) {
    const std::string p = purpose;
    RoundTrip trip;
    const auto fail = [&](std::string error, const char* notice) {
        trip.error = std::move(error);
        log(p + " " + trip.error);
        trip.notice = notice;
        return std::move(trip);
    };

    if (deps_.platformAuthorize) {
        request.redirectUri = std::string(kAppScheme) + ":/oauth2redirect";
        log(p + " browser session opened");
        const std::optional<std::string> redirect =
            deps_.platformAuthorize(authorizeUrl(request), kAppScheme, cancelFlag_, deps_.browserWaitMs, &trip.error);
        if (redirect) {
            trip.callback = parseAppRedirect(*redirect, request.redirectUri);
            if (trip.callback) return trip;
            return fail("callback refused: not the app's redirect", kNoticeUnfinished);
        }
        const std::string error = trip.error;
        return fail(error, error == "cancelled" ? "" : error == "timed out" ? kNoticeUnfinished : kNoticeNoBrowser);
    }

    LoopbackListener listener;
    if (const std::string error = listener.open(); !error.empty())
        return fail("listener refused: " + error, kNoticeUnfinished);
    request.redirectUri = loopbackRedirectUri(listener.port());
    log(p + " listening on 127.0.0.1:" + std::to_string(listener.port()));

    if (const std::string error = deps_.openUrl(authorizeUrl(request)); !error.empty())
        return fail("browser refused: " + error, kNoticeNoBrowser);
    log(p + " browser opened");
    std::string error;
    trip.callback = listener.waitForCallback(deps_.browserWaitMs, cancelFlag_, handler, &error);
    listener.close();
    if (trip.callback) return trip;
    return fail(error, error == "cancelled" ? "" : kNoticeUnfinished);
}

}  // namespace chess::net
