// zirn-bench account [runs]: the account against the project's local login provider (Node,
// tests/service), with the real libcurl client, loopback listener and token file:
//   - the time from the browser's redirect to the listener until the account is signed in;
//   - the longest Account::snapshot call that a 60 Hz loop sees while renewals, each with its
//     token-file write, run back to back on another thread;
//   - the time stop() takes with a login waiting in the browser, and with the code exchange
//     sent to a token endpoint that does not answer.
#include "net/account.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/command.h"
#include "bench/timing.h"
#include "net/http_client.h"
#include "net/random_bytes.h"
#include "net/token_store.h"
#include "tests/net/loopback_client.h"
#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"

namespace chess::bench {
namespace {

using namespace std::chrono_literals;

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = 60s) {
    const auto end = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

// One run of the game's account over the local service: a browser that walks the provider's
// pages up to the redirect and leaves delivering it to the bench.
class Run {
public:
    Run(const testing::LocalService& service, net::HttpClient& http, net::TokenStore& store, bool deliver) {
        net::AccountDeps deps;
        deps.client = &http;
        deps.store = &store;
        deps.openUrl = [this, deliver](const std::string& url) {
            browser_ = std::thread([this, url, deliver] {
                testing::BrowserOptions options;
                options.deliver = deliver;
                const testing::BrowserRun run = testing::runScriptedBrowser(url, options);
                const std::lock_guard lock(mutex_);
                callbackUrl_ = run.callbackUrl.empty() ? "-" : run.callbackUrl;
            });
            return std::string();
        };
        deps.randomBytes = net::randomBytes;
        account = std::make_unique<net::Account>(service.issuer(), std::move(deps));
    }
    ~Run() {
        account.reset();
        if (browser_.joinable()) browser_.join();
    }
    std::string callbackUrl() {
        const std::lock_guard lock(mutex_);
        return callbackUrl_;
    }
    bool inState(net::AccountState state) const { return account->snapshot().state == state; }

    std::unique_ptr<net::Account> account;

private:
    std::thread browser_;
    std::mutex mutex_;
    std::string callbackUrl_;
};

void post(net::HttpClient& http, const std::string& url, const std::string& json) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = json;
    request.contentType = "application/json";
    http.send(request);
}

// Sends the browser's redirect to the listener and waits for its answer.
void deliver(const std::string& callbackUrl) {
    const std::size_t colon = callbackUrl.find(':', 7);
    const std::size_t path = callbackUrl.find('/', colon);
    testing::LoopbackClient client(std::atoi(callbackUrl.c_str() + colon + 1));
    client.send(testing::getRequest(callbackUrl.substr(path)));
    client.readAll();
}

int runAccountBench(int argc, char** argv) {
    if (argc > 1) return 2;
    const int runs = argc == 1 ? std::max(1, std::atoi(argv[0])) : 5;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zirn-bench-account-" + std::to_string(::getpid()));
    const std::unique_ptr<net::TokenStore> store = net::makeTokenStoreAt(dir / "account");
    const std::unique_ptr<net::HttpClient> http = net::makeHttpClient();
    testing::LocalService service;

    std::vector<double> signIn;
    for (int i = 0; i < runs; ++i) {
        Run run(service, *http, *store, false);
        run.account->logIn(false);
        if (!waitUntil([&] { return !run.callbackUrl().empty(); }) || run.callbackUrl() == "-") {
            std::fprintf(stderr, "zirn-bench account: the browser did not reach the redirect\n");
            return 1;
        }
        const auto start = Clock::now();
        deliver(run.callbackUrl());
        if (!waitUntil([&] { return run.inState(net::AccountState::SignedIn); })) return 1;
        signIn.push_back(millisecondsSince(start));
    }
    printSpread("account: redirect to signed in", spreadOf(signIn), "ms");

    {
        Run run(service, *http, *store, true);
        run.account->restore();
        if (!waitUntil([&] { return run.inState(net::AccountState::SignedIn); })) return 1;
        std::atomic<bool> done{false};
        int renewals = 0;
        std::thread renewing([&] {
            while (!done.load())
                if (run.account->renew(run.account->sessionToken())) ++renewals;
        });
        std::vector<double> calls;
        const auto frame = std::chrono::microseconds(16667);
        auto next = Clock::now();
        for (int f = 0; f < 60 * 3 * runs / 5 + 60; ++f) {
            const auto start = Clock::now();
            (void)run.account->snapshot();
            calls.push_back(microsecondsSince(start));
            next += frame;
            std::this_thread::sleep_until(next);
        }
        done = true;
        renewing.join();
        const Spread s = spreadOf(calls);
        std::printf("account: snapshot at 60 Hz beside %d renewals: longest %.1f us, median %.1f us (%d frames)\n",
                    renewals, s.max, s.median, s.runs);
    }

    std::vector<double> waitingExit;
    for (int i = 0; i < runs; ++i) {
        net::AccountDeps deps;
        deps.client = http.get();
        deps.store = store.get();
        deps.openUrl = [](const std::string&) { return std::string(); };
        deps.randomBytes = net::randomBytes;
        net::Account account(service.issuer(), std::move(deps));
        account.logIn(false);
        std::this_thread::sleep_for(100ms);  // well inside the listener's wait
        waitingExit.push_back(timeRuns(1, [&] { account.stop(); }).min);
    }
    printSpread("account: exit with a login waiting in the browser", spreadOf(waitingExit), "ms");

    std::vector<double> silentExit;
    const int silentRuns = std::min(runs, 2);
    for (int i = 0; i < silentRuns; ++i) {
        post(*http, service.control("token-fault"), R"({"endpoint":"token","silence":120})");
        Run run(service, *http, *store, true);
        run.account->logIn(false);
        if (!waitUntil([&] { return run.inState(net::AccountState::Exchanging); })) return 1;
        silentExit.push_back(timeRuns(1, [&] { run.account->stop(); }).min);
        post(*http, service.control("reset"), "{}");
    }
    printSpread("account: exit with the code exchange unanswered", spreadOf(silentExit), "ms");
    std::filesystem::remove_all(dir);
    return 0;
}

const bool registered = registerCommand({"account", "[<runs>]", runAccountBench});

}  // namespace
}  // namespace chess::bench
