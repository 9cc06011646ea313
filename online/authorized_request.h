#pragma once

// The one rule by which the online workers send a request with the player's bearer token: an
// empty token is renewed once first, a request without a token is skipped, a 401 is renewed
// once and the request sent once more, and a request without answer is logged. A request
// belongs to the session of the token it first read: a renewed token of another session is
// never sent, and the request then ends as one whose renewal failed.
#include <functional>
#include <string>

#include "net/http_client.h"
#include "net/session_token.h"

namespace chess::net {

struct TokenHooks {
    std::function<SessionToken()> accessToken;       // empty token: none; an empty function counts as none
    std::function<bool(const SessionToken&)> renew;  // the refused (or empty) token; true: a new one of the
                                                     // same session is there; empty: nothing is renewed
    std::function<void(const std::string&)> log;     // the worker's sink, which adds the worker's prefix
};

struct AuthorizedAnswer {
    bool sent = false;           // false: skipped for want of a token, status -1
    bool renewalFailed = false;  // a 401 whose renewal gave no new token
    // The final answer. A 401 that could not be renewed comes back with an empty body.
    HttpResponse response;
};

// Sends the request (its bearer token is set here) under the token rules. The lines, each
// beginning with name: " skipped: no access token", " 401: renewing the access token",
// " 401: not renewed", " no answer: " + the client's error. While the request's cancel flag is
// set, a 401 is not renewed and a missing answer is not logged: the caller is ending the request.
AuthorizedAnswer sendAuthorized(HttpClient& client, HttpRequest request, const std::string& name,
                                const TokenHooks& hooks);

}  // namespace chess::net
