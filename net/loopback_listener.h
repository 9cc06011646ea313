#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/oidc_answer.h"

namespace chess::net {

// What the browser is shown for one redirect, and whether that redirect ends the wait. A
// redirect that belongs to no login of ours (a stray page or process that found the port)
// gets its page and leaves the wait running.
struct CallbackReply {
    std::string page;
    bool endsWait = true;
};

using CallbackHandler = std::function<CallbackReply(const Callback&)>;

// The small HTTP server behind the loopback redirect URI: a TCP socket on 127.0.0.1 on a
// port the system picks. It answers the browser's GET of "/callback" with the handler's page
// and anything else with 404. Pending connections are read side by side, each on its own
// time, and the first complete request line is served.
class LoopbackListener {
public:
    LoopbackListener() = default;
    ~LoopbackListener() { close(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Listens on a new socket (closing any open one); empty when listening, else the error.
    std::string open();
    // Closes the socket; safe on a closed listener.
    void close();

    // Waits up to waitMs for a redirect that ends the wait and returns its callback. Without
    // one, `error` (never null) gets "not listening", "cancelled" or "timed out". The cancel
    // flag is looked at at least every 250 ms. A connection has 5 s for its request line, and
    // only 1 s for its first byte while another connection waits.
    std::optional<Callback> waitForCallback(std::int64_t waitMs, const std::atomic<bool>& cancel,
                                            const CallbackHandler& handler, std::string* error);

    int fd() const { return fd_; }
    int port() const { return port_; }  // host byte order; 0 while closed

private:
    int fd_ = -1;
    int port_ = 0;
};

// The redirect a request line asks for: a GET of "/callback" (with its query); nothing for
// any other request, which the listener answers 404.
std::optional<Callback> callbackOfRequestLine(std::string_view line);

// call + ": " + the system's text for errno.
std::string errnoText(const char* call);

// A whole HTTP/1.1 answer with an HTML body, closing the connection.
std::string httpResponse(unsigned status, const char* reason, const std::string& body);

}  // namespace chess::net
