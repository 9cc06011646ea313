#include "net/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace chess::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBacklog = 64;
constexpr std::int64_t kSliceMs = 250;                                 // longest look away from the cancel flag
constexpr auto kConnectionPatience = std::chrono::milliseconds(5000);  // for one request line
// For a first byte while other connections wait: a browser's idle pre-connection, or a local
// client that connects and sends nothing, must not keep the real redirect waiting.
constexpr auto kIdlePatience = std::chrono::milliseconds(1000);
constexpr std::size_t kMostPending = 32;  // connections read at once; the oldest makes room
constexpr std::size_t kRequestLineLimit = 8192;
constexpr std::size_t kReadChunk = 1024;

// Whole milliseconds from now until `end`; negative once it has passed.
std::int64_t msUntil(Clock::time_point end) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
}

// A socket, closed when its owner goes.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Socket() {
        if (fd_ != -1) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// An accepted connection while its request line comes in.
struct Pending {
    Socket socket;
    Clock::time_point accepted;
    std::string buffer;
};

// Closes the connections whose time is up, the newest first, so that of several silent ones
// the oldest is the last to go. Gives the milliseconds until the next one's time is up, at
// most one slice.
std::int64_t dropOverdue(std::vector<Pending>& pending) {
    std::int64_t next = kSliceMs;
    for (std::size_t i = pending.size(); i-- > 0;) {
        const bool yields = pending[i].buffer.empty() && pending.size() > 1;
        const std::int64_t left = msUntil(pending[i].accepted + (yields ? kIdlePatience : kConnectionPatience));
        if (left < 1)
            pending.erase(pending.begin() + std::ptrdiff_t(i));
        else
            next = std::min(next, left);
    }
    return next;
}

enum class Reading : std::uint8_t { Waiting, Line, Dropped };

// Takes what the connection sent: Line once the buffer holds a CR LF; Dropped when the peer
// ended, or sent the limit without a CR LF (the buffer never holds more than the limit plus
// one chunk).
Reading readMore(Pending& connection) {
    char chunk[kReadChunk];
    const ssize_t got = ::recv(connection.socket.fd(), chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Reading::Waiting;
    if (got <= 0) return Reading::Dropped;
    connection.buffer.append(chunk, std::size_t(got));
    if (connection.buffer.find("\r\n") != std::string::npos) return Reading::Line;
    return connection.buffer.size() >= kRequestLineLimit ? Reading::Dropped : Reading::Waiting;
}

// Sends what it can; a peer that went away loses the rest. MSG_NOSIGNAL: a closed peer
// must not end the process.
void sendAll(int connection, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

const std::string& notFound() {
    static const std::string answer = httpResponse(404, "Not Found", {});
    return answer;
}

// Answers one request line: nothing for an empty one, 404 for anything but a GET of
// "/callback", else the handler's page. Gives the callback when it ends the wait.
std::optional<Callback> serve(int connection, std::string_view line, const CallbackHandler& handler) {
    if (line.empty()) return std::nullopt;
    std::optional<Callback> callback = callbackOfRequestLine(line);
    if (!callback) {
        sendAll(connection, notFound());
        return std::nullopt;
    }
    const CallbackReply reply = handler(*callback);
    sendAll(connection, httpResponse(200, "OK", reply.page));
    if (!reply.endsWait) callback.reset();
    return callback;
}

}  // namespace

std::optional<Callback> callbackOfRequestLine(std::string_view line) {
    constexpr std::string_view kGet = "GET ";
    if (!line.starts_with(kGet)) return std::nullopt;
    const std::string_view rest = line.substr(kGet.size());
    return parseCallbackTarget(rest.substr(0, rest.find(' ')));
}

std::string errnoText(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

std::string httpResponse(unsigned status, const char* reason, const std::string& body) {
    char statusDigits[8];
    std::snprintf(statusDigits, sizeof statusDigits, "%03u", status % 1000);
    std::string answer = "HTTP/1.1 ";
    answer += statusDigits;
    answer += ' ';
    answer += reason;
    answer +=
        "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
        "Content-Length: ";
    answer += std::to_string(body.size());
    answer += "\r\n\r\n";
    answer += body;
    return answer;
}

std::string LoopbackListener::open() {
    close();
    // Close-on-exec: a browser started while we listen must not inherit the port. Non-blocking:
    // the wait takes every queued connection and then goes back to watching.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (s < 0) return errnoText("socket");
    const auto fail = [s](const char* call) {
        std::string text = errnoText(call);
        ::close(s);
        return text;
    };

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free port
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail("bind");
    if (::listen(s, kBacklog) != 0) return fail("listen");
    socklen_t length = sizeof address;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) return fail("getsockname");

    fd_ = s;
    port_ = ntohs(address.sin_port);
    return {};
}

void LoopbackListener::close() {
    if (fd_ != -1) ::close(fd_);
    fd_ = -1;
    port_ = 0;
}

std::optional<Callback> LoopbackListener::waitForCallback(std::int64_t waitMs, const std::atomic<bool>& cancel,
                                                          const CallbackHandler& handler, std::string* error) {
    if (fd_ == -1) {
        *error = "not listening";
        return std::nullopt;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // Every connection is watched at once, each on its own time, and the first complete
    // request line is served: a silent connection holds up nothing but itself.
    std::vector<Pending> pending;
    std::vector<pollfd> watched;
    for (;;) {
        if (cancel.load()) {
            *error = "cancelled";
            return std::nullopt;
        }
        const std::int64_t left = msUntil(deadline);
        if (left < 1) {
            *error = "timed out";
            return std::nullopt;
        }
        const std::int64_t waitMsNow = std::min(left, dropOverdue(pending));
        watched.assign(1, pollfd{fd_, POLLIN, 0});
        for (const Pending& connection : pending) watched.push_back(pollfd{connection.socket.fd(), POLLIN, 0});
        if (::poll(watched.data(), nfds_t(watched.size()), int(waitMsNow)) <= 0) continue;

        // One connection per pass, the oldest with something to read; the others are still
        // ready at the next poll.
        const auto ready =
            std::find_if(watched.begin() + 1, watched.end(), [](const pollfd& w) { return w.revents != 0; });
        if (ready != watched.end()) {
            const auto at = pending.begin() + (ready - watched.begin() - 1);
            const Reading reading = readMore(*at);
            if (reading != Reading::Waiting) {
                std::optional<Callback> callback;
                if (reading == Reading::Line)
                    callback = serve(at->socket.fd(), std::string_view(at->buffer).substr(0, at->buffer.find("\r\n")),
                                     handler);
                pending.erase(at);
                if (callback) return callback;
            }
        }
        // All that are queued, so that a burst of connections does not fill the backlog.
        if (watched.front().revents == 0) continue;
        for (int accepted; (accepted = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            if (pending.size() == kMostPending) pending.erase(pending.begin());
            pending.push_back(Pending{Socket(accepted), Clock::now(), {}});
        }
    }
}

}  // namespace chess::net
