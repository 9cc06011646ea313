#pragma once

// The local service's control route, for the benchmarks that order delays and inject events.
#include <string>

#include "net/http_client.h"
#include "tests/support/local_service.h"

namespace chess::bench {

// GET /control/<name> without a body, POST with one.
inline net::HttpResponse serviceControl(const testing::LocalService& service, const std::string& name,
                                        const std::string& body = "") {
    net::HttpRequest request;
    request.method = body.empty() ? "GET" : "POST";
    request.url = service.control(name);
    request.body = body;
    request.contentType = body.empty() ? "" : "application/json";
    return net::makeHttpClient()->send(request);
}

}  // namespace chess::bench
