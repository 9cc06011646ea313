#pragma once

// Calls a test makes to the local service beside the game: a player's own tokens, the game
// service's API with them, the control route and its request log; over the game's own libcurl
// client.
#include <optional>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"

namespace chess::testing {

struct PlayerTokens {
    std::string access, refresh;
};

// A fresh login of the user through the scripted browser; empty tokens when it failed.
inline PlayerTokens signInTokens(const LocalService& service, const std::string& user) {
    const std::optional<net::JsonObject> answer = net::parseJsonObject(loginTokens(service.issuer(), user), nullptr);
    if (!answer) return {};
    return {net::jsonString(*answer, "access_token").value_or(""),
            net::jsonString(*answer, "refresh_token").value_or("")};
}

inline net::HttpResponse sendTo(const std::string& method, const std::string& url, const std::string& body = "",
                                const std::string& token = "") {
    net::HttpRequest request;
    request.method = method;
    request.url = url;
    request.bearerToken = token;
    request.body = body;
    request.contentType = body.empty() ? "" : "application/json";
    request.timeoutMs = 20000;
    return net::makeHttpClient()->send(request);
}

// One member of a JSON answer's object, as text.
inline std::string answerField(const net::HttpResponse& response, const std::string& key) {
    const std::optional<net::JsonObject> body = net::parseJsonObject(response.body, nullptr);
    return body ? net::jsonText(*body, key) : std::string();
}

// Every request the service saw but the control route's, oldest first.
inline std::vector<net::JsonObject> requestLog(const LocalService& service) {
    const std::optional<net::JsonObject> log = net::parseJsonObject(sendTo("GET", service.control("log")).body, nullptr);
    return log ? net::jsonObjects(*log, "requests").value_or(std::vector<net::JsonObject>{})
               : std::vector<net::JsonObject>{};
}

}  // namespace chess::testing
