#include "online/authorized_request.h"

#include <utility>

namespace chess::net {
namespace {

std::string currentToken(const TokenHooks& hooks) { return hooks.accessToken ? hooks.accessToken() : std::string(); }

bool renewed(const TokenHooks& hooks, const std::string& refused) { return hooks.renew && hooks.renew(refused); }

void logLine(const TokenHooks& hooks, const std::string& line) {
    if (hooks.log) hooks.log(line);
}

bool cancelled(const HttpRequest& request) { return request.cancel && request.cancel->load(); }

}  // namespace

AuthorizedAnswer sendAuthorized(HttpClient& client, HttpRequest request, const std::string& name,
                                const TokenHooks& hooks) {
    AuthorizedAnswer answer;
    std::string token = currentToken(hooks);
    bool renewedOnce = false;
    if (token.empty()) {
        if (renewed(hooks, token)) token = currentToken(hooks);
        if (token.empty()) {
            logLine(hooks, name + " skipped: no access token");
            answer.response.status = -1;
            return answer;
        }
        renewedOnce = true;
    }
    request.bearerToken = token;
    answer.sent = true;
    answer.response = client.send(request);
    if (answer.response.status == 401 && !renewedOnce && !cancelled(request)) {
        if (hooks.renew) logLine(hooks, name + " 401: renewing the access token");
        std::string fresh;
        if (renewed(hooks, token)) fresh = currentToken(hooks);
        if (fresh.empty()) {
            logLine(hooks, name + " 401: not renewed");
            answer.response = HttpResponse{401, {}, {}};
            answer.renewalFailed = true;
            return answer;
        }
        request.bearerToken = std::move(fresh);
        answer.response = client.send(request);
    }
    if (answer.response.status == 0 && !cancelled(request))
        logLine(hooks, name + " no answer: " + answer.response.error);
    return answer;
}

}  // namespace chess::net
