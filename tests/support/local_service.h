#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "tests/support/node_script.h"

namespace chess::testing {

// The project's local service (tests/service/main.js: the login provider and the game
// service) on 127.0.0.1 with a port the system chose. The constructor returns once the service
// printed its ready line; the destructor stops it, and a test process that dies takes the
// service with it. Its error output goes to this process's.
class LocalService {
public:
    explicit LocalService(std::chrono::milliseconds patience = std::chrono::seconds(60))
        : process_(serviceScript("main.js"), {"--exit-on-eof"}, false, true) {
        static const std::string ready = "local-service: listening on http://127.0.0.1:";
        std::string before;
        const std::string line = process_.readLineStartingWith(ready, patience, before);
        if (line.empty()) throw std::runtime_error("the local service did not get ready:\n" + before);
        port_ = std::stoi(line.substr(ready.size()));
        process_.closeOutput();
    }
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;
    ~LocalService() { stop(); }

    int port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The realm URL the game takes as --auth-issuer.
    std::string issuer() const { return origin() + "/realms/zirn-chess"; }
    // The game service's base URL, the game's --api.
    std::string api() const { return origin() + "/api/v1"; }
    // The control route for tests, for example control("log") or control("reset").
    std::string control(const std::string& name) const { return origin() + "/control/" + name; }
    pid_t pid() const { return process_.pid(); }

    // Ends the service with SIGTERM; its exit code (0 for a clean end, -1 when it had to be killed).
    int stop() { return process_.stop(SIGTERM, std::chrono::seconds(10)); }

private:
    NodeScript process_;
    int port_ = 0;
};

}  // namespace chess::testing
