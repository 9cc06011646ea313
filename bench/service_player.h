#pragma once

// One player signed in to the local service, for the benchmarks that drive its game service:
// requests with the player's access token through a libcurl client of its own.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "net/http_client.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "online/rest_parsers.h"
#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"

namespace chess::bench {

class ServicePlayer {
public:
    // Throws when the player cannot sign in.
    ServicePlayer(const testing::LocalService& service, const std::string& user)
        : client_(net::makeHttpClient()), api_(service.api()) {
        std::string error;
        const std::optional<net::JsonObject> tokens =
            net::parseJsonObject(testing::loginTokens(service.issuer(), user, &error), nullptr);
        token_ = tokens ? net::jsonString(*tokens, "access_token").value_or("") : "";
        if (token_.empty()) throw std::runtime_error(user + " could not sign in: " + error);
    }

    const std::string& token() const { return token_; }

    net::HttpResponse send(const std::string& method, const std::string& path, const std::string& body = "") {
        net::HttpRequest request;
        request.method = method;
        request.url = api_ + path;
        request.bearerToken = token_;
        request.body = body;
        request.contentType = body.empty() ? "" : "application/json";
        request.timeoutMs = 35000;
        return client_->send(request);
    }

    // The answer's member as text, or empty.
    std::string member(const std::string& method, const std::string& path, const std::string& body, const char* key) {
        const std::optional<net::JsonObject> answer = net::parseJsonObject(send(method, path, body).body, nullptr);
        return answer ? net::jsonText(*answer, key) : "";
    }

    // The player's own id, from the players list; empty when the list does not show it.
    std::string id() {
        if (const auto page = net::parsePlayersPage(send("GET", "/players?limit=100").body))
            for (const net::Player& p : page->players)
                if (p.you) return p.player;
        return {};
    }

private:
    std::unique_ptr<net::HttpClient> client_;
    std::string api_;
    std::string token_;
};

}  // namespace chess::bench
