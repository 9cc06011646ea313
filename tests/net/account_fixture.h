#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/account.h"
#include "net/base64url.h"
#include "net/oidc_answer.h"
#include "net/token_store.h"
#include "tests/net/loopback_client.h"
#include "tests/net/scripted_http_client.h"
#include "tests/support/temp_dir.h"

namespace chess::testing {

inline constexpr char kIssuer[] = "http://127.0.0.1:9/realms/zirn-chess";
inline constexpr char kTokenUrl[] = "http://127.0.0.1:9/realms/zirn-chess/protocol/openid-connect/token";
inline constexpr char kRevokeUrl[] = "http://127.0.0.1:9/realms/zirn-chess/protocol/openid-connect/revoke";

// Waits for the condition, looking every millisecond; false when `patience` ran out.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An unsigned ID token whose payload is the given JSON object.
inline std::string idToken(const std::string& payloadJson) {
    return net::base64UrlEncode(R"({"alg":"none"})") + "." + net::base64UrlEncode(payloadJson) + ".sig";
}

inline std::string aliceIdToken() { return idToken(R"({"display_name":"Alice","preferred_username":"alice"})"); }

// A token endpoint's success answer; an empty refresh or ID token is left out.
inline net::HttpResponse tokenAnswer(const std::string& access, const std::string& refresh = "",
                                     const std::string& id = "") {
    std::string body = R"({"access_token":")" + access + R"(","token_type":"Bearer","expires_in":300)";
    if (!refresh.empty()) body += R"(,"refresh_token":")" + refresh + '"';
    if (!id.empty()) body += R"(,"id_token":")" + id + '"';
    return {200, body + "}", ""};
}

inline net::HttpResponse oauthError(const std::string& error, int status = 400) {
    return {status, R"({"error":")" + error + R"(","error_description":"no"})", ""};
}

// The value of one query or form parameter, decoded; empty when absent.
inline std::string parameter(const std::string& text, const std::string& name) {
    const std::size_t query = text.find('?');
    std::string rest = query == std::string::npos ? text : text.substr(query + 1);
    for (std::size_t at = 0; at <= rest.size();) {
        const std::size_t end = std::min(rest.find('&', at), rest.size());
        const std::string piece = rest.substr(at, end - at);
        if (piece.starts_with(name + "=")) return net::percentDecode(piece.substr(name.size() + 1)).value_or("");
        at = end + 1;
    }
    return {};
}

// An account over a scripted client, a real token file in a fresh folder, a recorded log and
// a browser that only remembers the addresses it was asked to open.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        tokenFile = dir.path / "zirn-chess" / "account";
        store = net::makeTokenStoreAt(tokenFile);
        const std::lock_guard lock(mutex_);
        lines_.clear();
        urls_.clear();
    }
    void TearDown() override { account.reset(); }

    net::AccountDeps deps() {
        net::AccountDeps d;
        d.client = &client;
        d.store = store.get();
        d.openUrl = [this](const std::string& url) {
            {
                const std::lock_guard lock(mutex_);
                urls_.push_back(url);
            }
            return browserAnswer;
        };
        d.randomBytes = [drawn = std::make_shared<std::atomic<std::size_t>>(0)](std::size_t n) {
            return countedBytes(drawn->fetch_add(n), n);
        };
        d.logSink = [this](const std::string& line) {
            const std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
        d.browserWaitMs = 60000;
        d.deleteCheckMs = 60000;
        return d;
    }
    // The random source's bytes from the `from`-th on: its draws take turns from one count, so
    // no two draws are alike and a test can tell which draw went where.
    static std::string countedBytes(std::size_t from, std::size_t n) {
        std::string bytes;
        for (std::size_t i = from; i < from + n; ++i) bytes += static_cast<char>(i % 251);
        return bytes;
    }

    net::Account& make(net::AccountDeps d) {
        account = std::make_unique<net::Account>(kIssuer, std::move(d));
        return *account;
    }
    net::Account& make() { return make(deps()); }

    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    void clearLines() {
        const std::lock_guard lock(mutex_);
        lines_.clear();
    }
    bool logged(const std::string& line) const {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }
    bool waitForLine(const std::string& line) {
        return eventually([&] { return logged(line); });
    }
    std::vector<std::string> urls() const {
        const std::lock_guard lock(mutex_);
        return urls_;
    }
    // The address of the n-th browser opening, waiting for it.
    std::string browserUrl(std::size_t n = 0) {
        EXPECT_TRUE(eventually([&] { return urls().size() > n; })) << "the browser was not opened";
        const std::vector<std::string> all = urls();
        return n < all.size() ? all[n] : std::string();
    }

    // The token as a request of the current session holds it.
    net::SessionToken ofThisSession(const std::string& token) const { return {token, account->sessionToken().session}; }

    bool waitForState(net::AccountState state) {
        return eventually([&] { return account->snapshot().state == state; });
    }
    // Waits until the state is settled in `state` and the worker published its last view.
    net::AccountView settle(net::AccountState state) {
        EXPECT_TRUE(waitForState(state)) << "state " << net::accountStateName(account->snapshot().state);
        return account->snapshot();
    }

    // The listener's port of the n-th browser opening.
    int listenerPort(std::size_t n = 0) {
        const std::string redirect = parameter(browserUrl(n), "redirect_uri");
        const std::size_t colon = redirect.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(redirect.c_str() + colon + 1);
    }

    // The browser comes back to the listener of the n-th opening with this query (the
    // login's own state unless the query names one); gives the whole answer it got.
    std::string comeBack(const std::string& query, std::size_t n = 0) {
        const std::string url = browserUrl(n);
        const int port = listenerPort(n);
        std::string target = "/callback?";
        target += query;
        if (query.find("state=") == std::string::npos) {
            if (!query.empty()) target += '&';
            target += "state=";
            target += parameter(url, "state");
        }
        return askListener(port, getRequest(target));
    }

    // A signed-in account: a login whose token answer is `answer`.
    void logInWith(net::HttpResponse answer) {
        client.answerAll(answer);
        const std::size_t opened = urls().size();
        account->logIn(false);
        comeBack("code=c1", opened);
        settle(net::AccountState::SignedIn);
        clearLines();
    }

    // Stops the account while the client's gate holds a request: true when the stop returned
    // within `bound`; otherwise the gate is opened so that it can end, and false.
    bool stopsWithin(std::chrono::milliseconds bound) {
        auto stopping = std::async(std::launch::async, [this] { account->stop(); });
        if (stopping.wait_for(bound) == std::future_status::ready) return true;
        client.openGate();
        return false;
    }

    // Private, as the game writes it.
    void writeTokenFile(const std::string& content) {
        std::filesystem::create_directories(tokenFile.parent_path());
        std::ofstream(tokenFile, std::ios::binary) << content;
        std::filesystem::permissions(tokenFile,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    std::optional<std::string> tokenFileContent() const {
        if (!std::filesystem::exists(tokenFile)) return std::nullopt;
        std::ifstream in(tokenFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir;
    std::filesystem::path tokenFile;
    ScriptedHttpClient client;
    std::unique_ptr<net::TokenStore> store;
    std::string browserAnswer;  // what opening the browser answers; empty: opened
    std::unique_ptr<net::Account> account;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> urls_;
};

}  // namespace chess::testing
