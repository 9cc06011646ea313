#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "tests/support/local_service.h"

namespace chess::testing {

// One request as the local service logged it.
struct LoggedRequest {
    long long n = 0;
    std::string time;  // ISO 8601, milliseconds
    std::string method;
    std::string path;
    std::string query;
    std::string bearer;
    std::string body;
    int status = -1;  // -1 while the request is open, 0 when it ended without an answer
    std::string player;

    bool is(const std::string& m, const std::string& p) const { return method == m && path == p; }
    // Milliseconds since the epoch, from `time`.
    long long epochMs() const;
};

// The local service's control routes: faults, injected events and the request log, through
// the game's own HTTP client.
class ServiceControl {
public:
    explicit ServiceControl(const LocalService& service);

    // POST /control/<name> with a JSON body; true when the service took the order.
    bool order(const std::string& name, const std::string& body) const;
    // Every logged request after number `since`.
    std::vector<LoggedRequest> log(long long since = 0) const;
    // The player id of a user name ("alice").
    std::string playerId(const std::string& user) const;
    // The number of events polls the service holds open.
    int openPolls() const;

private:
    const LocalService& service_;
    std::unique_ptr<net::HttpClient> client_;
};

}  // namespace chess::testing
