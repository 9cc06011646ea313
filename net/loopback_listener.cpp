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

namespace chess::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBacklog = 4;
constexpr std::int64_t kSliceMs = 250;                                 // longest look away from the cancel flag
constexpr auto kConnectionPatience = std::chrono::milliseconds(5000);  // for one request line
constexpr std::size_t kRequestLineLimit = 8192;
constexpr std::size_t kReadChunk = 1024;

// Whole milliseconds from now until `end`; negative once it has passed.
std::int64_t msUntil(Clock::time_point end) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
}

// Reads until the buffer holds a CR LF, the limit is reached, the peer stops or the
// connection's own time is up; gives the request line, or empty without a CR LF.
std::string readRequestLine(int connection) {
    std::string buffer;
    const Clock::time_point end = Clock::now() + kConnectionPatience;
    while (buffer.find("\r\n") == std::string::npos && buffer.size() < kRequestLineLimit) {
        const std::int64_t left = msUntil(end);
        if (left < 1 || !waitReadable(connection, int(left))) break;
        char chunk[kReadChunk];
        const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        buffer.append(chunk, std::size_t(got));
    }
    const std::size_t lineEnd = buffer.find("\r\n");
    return lineEnd == std::string::npos ? std::string() : buffer.substr(0, lineEnd);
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

// An accepted connection, closed on every way out of one pass of the wait.
struct Connection {
    int fd;
    ~Connection() { ::close(fd); }
};

const std::string& notFound() {
    static const std::string answer = httpResponse(404, "Not Found", {});
    return answer;
}

}  // namespace

std::optional<Callback> callbackOfRequestLine(std::string_view line) {
    constexpr std::string_view kGet = "GET ";
    if (!line.starts_with(kGet)) return std::nullopt;
    const std::string_view rest = line.substr(kGet.size());
    return parseCallbackTarget(rest.substr(0, rest.find(' ')));
}

std::string errnoText(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

bool waitReadable(int socket, int ms) {
    pollfd ready{socket, POLLIN, 0};
    return ::poll(&ready, 1, ms) == 1 && (ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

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
    // Close-on-exec: a browser started while we listen must not inherit the port.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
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
        if (!waitReadable(fd_, int(std::min(left, kSliceMs)))) continue;
        const int accepted = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) continue;
        const Connection connection{accepted};

        const std::string line = readRequestLine(connection.fd);
        std::optional<Callback> callback;
        bool ends = false;
        if (!line.empty()) {  // an empty line (nothing came, or no CR LF) gets no answer
            callback = callbackOfRequestLine(line);
            if (callback) {
                const CallbackReply reply = handler(*callback);
                sendAll(connection.fd, httpResponse(200, "OK", reply.page));
                ends = reply.endsWait;
            } else {
                sendAll(connection.fd, notFound());
            }
        }
        if (ends) return callback;
    }
}

}  // namespace chess::net
