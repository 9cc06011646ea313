// zirn-bench net: the network side's own costs. Parsing a JSON array of objects (1 MiB and
// 4 MiB, to see that it grows linearly), SHA-256 throughput, and one request round trip
// through the libcurl client to a server in this process on 127.0.0.1.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "app/heap.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/sha256.h"

namespace chess::bench {
namespace {

// Game records much like the game service's lists, repeated up to the size.
std::string objectArray(std::size_t bytes) {
    std::string text = "[";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i > 0) text += ",\n  ";
        text += "{\"id\":\"g" + std::to_string(i) +
                "\",\"white\":{\"id\":\"p1\",\"display_name\":\"J\\u00e9r\\u00f4me\"},\"black\":{\"id\":\"p2\","
                "\"display_name\":\"Ann\"},\"moves\":[\"e2e4\",\"e7e5\",\"g1f3\",\"b8c6\"],\"seq\":" +
                std::to_string(i % 300) + ",\"state\":\"open\",\"rated\":true,\"clock\":-1.25e3}";
    }
    return text + "]";
}

void benchJson(std::size_t mebibytes) {
    const std::string text = objectArray(mebibytes << 20);
    std::size_t count = 0;
    const Spread s = timeRuns(20, [&] { count = net::parseJsonObjectArray(text, nullptr)->size(); });
    char label[96];
    std::snprintf(label, sizeof label, "json: %zu MiB array of %zu objects", mebibytes, count);
    printSpread(label, s, "ms");
}

void benchSha256() {
    const std::string data(16u << 20, 'z');
    const Spread s = timeRuns(10, [&] { (void)net::sha256(data); });
    printSpread("sha256: 16 MiB", s, "ms");
    std::printf("sha256: %.0f MiB/s at the median\n", 16 / (s.median / 1000));
}

// A minimal HTTP server on a thread: reads each request's header and answers "{}".
class LocalServer {
public:
    LocalServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::perror("zirn-bench: local server");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/presence"; }

private:
    void serve() {
        while (!stop_) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            static const char kAnswer[] =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            (void)!::write(client, kAnswer, sizeof kAnswer - 1);
            ::close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void benchRoundTrip() {
    LocalServer server;
    const auto client = net::makeHttpClient();
    net::HttpRequest request;
    request.url = server.url();
    request.bearerToken = "token";
    const auto first = Clock::now();
    const net::HttpResponse warmUp = client->send(request);  // opens libcurl
    std::printf("http: first request, libcurl opened: %.3f ms (status %d%s%s)\n", millisecondsSince(first),
                warmUp.status, warmUp.error.empty() ? "" : ", ", warmUp.error.c_str());
    int failures = 0;
    const Spread s = timeRuns(50, [&] { failures += client->send(request).status != 200; });
    printSpread("http: GET round trip to 127.0.0.1", s, "ms");
    if (failures) std::printf("http: %d of the runs failed\n", failures);
}

int runNet(int argc, char**) {
    if (argc != 0) return 2;
    // As in the game: parse results are freed and allocated again and again, and memory handed
    // back to the kernel at every free is faulted in anew (several times the parse itself).
    retainFreedHeapMemory();
    benchJson(1);
    benchJson(4);
    benchSha256();
    benchRoundTrip();
    return 0;
}

const bool registered = registerCommand({"net", "", runNet});

}  // namespace
}  // namespace chess::bench
