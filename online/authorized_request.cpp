/*
 * Reads the session token through the hooks, renews an empty one before sending, and on a 401
 * renews once and sends again. renewedToken compares sessions, so a token from a later sign-in is
 * dropped. Each hook may be an empty function and is checked before use.
 */
#include "online/authorized_request.h"

#include <utility>

namespace chess::net {
namespace {

SessionToken currentToken(const TokenHooks& hooks) { return hooks.accessToken ? hooks.accessToken() : SessionToken{}; }

// The token to send after a renewal of `refused`; empty when there is none in the session that
// made the request (a sign-in may have followed between the renewal and this read).
std::string renewedToken(const TokenHooks& hooks, const SessionToken& refused) {
    if (!hooks.renew || !hooks.renew(refused)) return {};
    SessionToken fresh = currentToken(hooks);
    // Example: the token was read in session 3 and the renewal succeeded, but a new login made it
    // session 4. Since 4 differs from 3, nothing is returned.
    return fresh.session == refused.session ? std::move(fresh.token) : std::string();
}

void logLine(const TokenHooks& hooks, const std::string& line) {
    if (hooks.log) hooks.log(line);
}

bool cancelled(const HttpRequest& request) { return request.cancel && request.cancel->load(); }

}  // namespace

AuthorizedAnswer sendAuthorized(HttpClient& client, HttpRequest request, const std::string& name,
                                const TokenHooks& hooks) {
    AuthorizedAnswer answer;
    SessionToken token = currentToken(hooks);
    // An empty token that was already renewed is not renewed again on a 401.
    bool renewedOnce = false;
    if (token.token.empty()) {
        token.token = renewedToken(hooks, token);
        if (token.token.empty()) {
            logLine(hooks, name + " skipped: no access token");
            // -1 marks a request that was never sent, apart from 0, which is a send without an
            // answer.
            answer.response.status = -1;
            return answer;
        }
        renewedOnce = true;
    }
    request.bearerToken = token.token;
    answer.sent = true;
    answer.response = client.send(request);
    // A cancelled request keeps its first 401.
    if (answer.response.status == 401 && !renewedOnce && !cancelled(request)) {
        if (hooks.renew) logLine(hooks, name + " 401: renewing the access token");
        std::string fresh = renewedToken(hooks, token);
        if (fresh.empty()) {
            logLine(hooks, name + " 401: not renewed");
            // The first 401's body and error are dropped.
            answer.response = HttpResponse{401, {}, {}};
            answer.renewalFailed = true;
            return answer;
        }
        request.bearerToken = std::move(fresh);
        // This second answer is final, even another 401.
        answer.response = client.send(request);
    }
    if (answer.response.status == 0 && !cancelled(request))
        logLine(hooks, name + " no answer: " + answer.response.error);
    return answer;
}

}  // namespace chess::net
