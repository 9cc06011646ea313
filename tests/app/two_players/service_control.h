#pragma once

#include <string>
#include <vector>

#include "tests/support/local_service.h"

namespace chess::testing {

// One request as the local service logged it.
struct LoggedRequest {
    std::string time;  // ISO 8601, milliseconds
    std::string method;
    std::string path;
    std::string bearer;
    std::string body;
    int status = -1;  // -1 while the request is open, 0 when it ended without an answer
    std::string player;

    bool is(const std::string& m, const std::string& p) const { return method == m && path == p; }
    // Milliseconds since the epoch, from `time`.
    long long epochMs() const;
};

// The local service's control routes: faults, and its request log.
class ServiceControl {
public:
    explicit ServiceControl(const LocalService& service) : service_(service) {}

    // POST /control/<name> with a JSON body; true when the service took the order.
    bool order(const std::string& name, const std::string& body) const;
    std::vector<LoggedRequest> log() const;

private:
    const LocalService& service_;
};

}  // namespace chess::testing
