#include "tests/app/two_players/service_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>

#include "net/json.h"
#include "net/json_fields.h"

namespace chess::testing {

long long LoggedRequest::epochMs() const {
    std::tm parts{};
    int millis = 0;
    if (std::sscanf(time.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &millis) != 7)
        return 0;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<long long>(timegm(&parts)) * 1000 + millis;
}

ServiceControl::ServiceControl(const LocalService& service) : service_(service), client_(net::makeHttpClient()) {}

bool ServiceControl::order(const std::string& name, const std::string& body) const {
    net::HttpRequest request;
    request.method = "POST";
    request.url = service_.control(name);
    request.body = body;
    request.contentType = "application/json";
    const net::HttpResponse answer = client_->send(request);
    if (answer.status != 200) ADD_FAILURE() << "control " << name << " " << body << ": " << answer.status << " " << answer.body;
    return answer.status == 200;
}

std::vector<LoggedRequest> ServiceControl::log(long long since) const {
    net::HttpRequest request;
    request.url = service_.control("log") + "?since=" + std::to_string(since);
    const net::HttpResponse answer = client_->send(request);
    const std::optional<net::JsonObject> page = net::parseJsonObject(answer.body, nullptr);
    const auto entries = page ? net::jsonObjects(*page, "requests") : std::nullopt;
    if (!entries) {
        ADD_FAILURE() << "the service's log is unreadable: " << answer.status << " " << answer.body;
        return {};
    }
    std::vector<LoggedRequest> requests;
    for (const net::JsonObject& entry : *entries) {
        LoggedRequest r;
        r.n = net::jsonInt(entry, "n").value_or(0);
        r.time = net::jsonText(entry, "time");
        r.method = net::jsonText(entry, "method");
        r.path = net::jsonText(entry, "path");
        r.query = net::jsonText(entry, "query");
        r.bearer = net::jsonText(entry, "bearer");
        r.body = net::jsonText(entry, "body");
        r.status = static_cast<int>(net::jsonInt(entry, "status").value_or(-1));
        r.player = net::jsonText(entry, "player");
        requests.push_back(std::move(r));
    }
    return requests;
}

std::string ServiceControl::playerId(const std::string& user) const {
    net::HttpRequest request;
    request.url = service_.control("accounts");
    const std::optional<net::JsonObject> page = net::parseJsonObject(client_->send(request).body, nullptr);
    const auto accounts = page ? net::jsonObjects(*page, "accounts") : std::nullopt;
    if (accounts)
        for (const net::JsonObject& account : *accounts)
            if (net::jsonText(account, "username") == user) return net::jsonText(account, "player");
    ADD_FAILURE() << "the service has no account " << user;
    return {};
}

int ServiceControl::openPolls() const {
    net::HttpRequest request;
    request.url = service_.control("state");
    const std::optional<net::JsonObject> state = net::parseJsonObject(client_->send(request).body, nullptr);
    return state ? static_cast<int>(net::jsonInt(*state, "polls").value_or(-1)) : -1;
}

}  // namespace chess::testing
