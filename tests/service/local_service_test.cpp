// The C++ side's handles on the local service: starting and stopping it, and the scripted
// browser that logs in on its pages.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"

namespace chess::testing {
namespace {

// The parts of an authorization URL the provider insists on; the challenge is never checked
// because these tests exchange no code.
std::string authorizeUrl(const LocalService& service, int callbackPort) {
    // The redirect points at the loopback listener's port, percent-encoded; the state s1 is
    // checked on the callback.
    return service.issuer() +
           "/protocol/openid-connect/auth?response_type=code&client_id=zirn-chess-app&redirect_uri=http%3A%2F%2F127.0.0.1%3A" +
           std::to_string(callbackPort) +
           "%2Fcallback&scope=openid%20offline_access&state=s1&code_challenge=" + std::string(43, 'A') +
           "&code_challenge_method=S256";
}

// With deliver false, the browser stops once it has the callback URL and never requests it.
BrowserOptions as(const std::string& user, bool deliver = true) {
    BrowserOptions options;
    options.user = user;
    options.deliver = deliver;
    return options;
}

// Answers one request on 127.0.0.1 with a 200 page and keeps its request line.
class OneShotListener {
public:
    // Binding to port 0 on loopback lets the kernel choose a free port, which getsockname reads
    // back. One background thread serves a single request, and any setup failure throws.
    OneShotListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no listener");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // Joining before close keeps the socket open while the thread may still use it.
    ~OneShotListener() {
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    // Blocks until the single request is served or the wait in serve gives up, so the line is then
    // final.
    std::string requestLine() {
        if (thread_.joinable()) thread_.join();
        return requestLine_;
    }

private:
    void serve() {
        pollfd ready{fd_, POLLIN, 0};
        // Waits at most 60 seconds. If no connection comes, the thread ends and the request line
        // stays empty instead of hanging the test.
        if (::poll(&ready, 1, 60000) != 1) return;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::string request;
        char buffer[1024];
        // Reads until the end of the headers, end of stream or an error; the request line is the
        // text before the first CRLF.
        for (ssize_t got; request.find("\r\n\r\n") == std::string::npos && (got = ::read(client, buffer, sizeof buffer)) > 0;)
            request.append(buffer, static_cast<std::size_t>(got));
        requestLine_ = request.substr(0, request.find("\r\n"));
        // A fixed 200 reply whose two-byte body is "ok", closing the connection afterwards.
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        (void)!::write(client, answer.data(), answer.size());
        ::close(client);
    }

    int fd_ = -1;
    int port_ = 0;
    std::string requestLine_;
    std::thread thread_;
};

// Two services run side by side on distinct ports. After stop returns 0, kill with signal 0 must
// fail, because the process is gone.
TEST(LocalService, StartsOnAPortOfItsOwnAndEndsCleanlyOnStop) {
    LocalService first;
    LocalService second;
    EXPECT_GT(first.port(), 0);
    EXPECT_NE(first.port(), second.port());
    EXPECT_EQ(first.issuer(), "http://127.0.0.1:" + std::to_string(first.port()) + "/realms/zirn-chess");
    const pid_t pid = first.pid();
    EXPECT_EQ(first.stop(), 0);
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST(ScriptedBrowser, LogsInAndDeliversTheCallbackToTheLoopbackListener) {
    LocalService service;
    OneShotListener listener;
    // The callback URL must carry both a code and the state from the authorization URL, and the
    // listener must have received the matching GET.
    const BrowserRun run = runScriptedBrowser(authorizeUrl(service, listener.port()), as("bob"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.callbackStatus, 200);
    const std::string callback = "http://127.0.0.1:" + std::to_string(listener.port()) + "/callback?code=";
    EXPECT_EQ(run.callbackUrl.rfind(callback, 0), 0u) << run.callbackUrl;
    EXPECT_NE(run.callbackUrl.find("state=s1"), std::string::npos);
    EXPECT_EQ(listener.requestLine().rfind("GET /callback?code=", 0), 0u);
}

TEST(ScriptedBrowser, CanStopBeforeTheCallbackAndReportsRefusals) {
    LocalService service;
    // No listener is needed at port 9: without delivery, only the URL is recorded, and the
    // callback status stays 0.
    const BrowserRun kept = runScriptedBrowser(authorizeUrl(service, 9), as("alice", false));
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.callbackUrl.rfind("http://127.0.0.1:9/callback?code=", 0), 0u);
    EXPECT_EQ(kept.callbackStatus, 0);

    // An unknown user makes the browser exit with 1, keep the service's refusal text in err and
    // leave no callback URL.
    const BrowserRun unknown = runScriptedBrowser(authorizeUrl(service, 9), as("nobody"));
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("No such user."), std::string::npos) << unknown.err;
    EXPECT_TRUE(unknown.callbackUrl.empty());
}

TEST(ScriptedBrowser, GivesTokensForASecondPlayer) {
    LocalService service;
    std::string error;
    // loginTokens returns the token JSON text for a user. On refusal it returns empty text and
    // puts the reason in error.
    const std::string tokens = loginTokens(service.issuer(), "bob", &error);
    EXPECT_NE(tokens.find("\"refresh_token\":\""), std::string::npos) << error;
    EXPECT_NE(tokens.find("\"access_token\":\""), std::string::npos);
    EXPECT_TRUE(loginTokens(service.issuer(), "nobody", &error).empty());
    EXPECT_NE(error.find("No such user."), std::string::npos) << error;
}

}  // namespace
}  // namespace chess::testing
