/*
 * Reaches the local service's control routes. order posts a fault by name and reports a refusal as
 * a test failure. log fetches the whole request log as LoggedRequest values, which tests slice
 * from a size taken earlier.
 */
#include "tests/app/two_players/service_control.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "tests/support/service_calls.h"

namespace chess::testing {

long long LoggedRequest::epochMs() const {
    std::tm parts{};
    int millis = 0;
    // All seven fields must parse, or the result is 0. tm counts years from 1900 and months from
    // 0, and timegm reads the fields as UTC.
    if (std::sscanf(time.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &millis) != 7)
        return 0;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<long long>(timegm(&parts)) * 1000 + millis;
}

bool ServiceControl::order(const std::string& name, const std::string& body) const {
    const net::HttpResponse answer = sendTo("POST", service_.control(name), body);
    // A refused order is recorded without stopping the test; the returned flag lets the caller
    // stop it.
    if (answer.status != 200) ADD_FAILURE() << "control " << name << " " << body << ": " << answer.status << " " << answer.body;
    return answer.status == 200;
}

std::vector<LoggedRequest> ServiceControl::log() const {
    std::vector<LoggedRequest> requests;
    for (const net::JsonObject& entry : requestLog(service_)) {
        LoggedRequest r;
        r.time = net::jsonText(entry, "time");
        r.method = net::jsonText(entry, "method");
        r.path = net::jsonText(entry, "path");
        r.bearer = net::jsonText(entry, "bearer");
        r.body = net::jsonText(entry, "body");
        // A missing status becomes -1, as for an open request.
        r.status = static_cast<int>(net::jsonInt(entry, "status").value_or(-1));
        r.player = net::jsonText(entry, "player");
        requests.push_back(std::move(r));
    }
    return requests;
}

}  // namespace chess::testing
