// zirn-bench inbox-replay: how soon a sign-in shows its first notice when the events feed
// replays a long history from the start and the service takes 0.3 s for each game read, with
// the game's own inbox and libcurl client against the local service on 127.0.0.1. First a
// history of 200 games played to their end and then a challenge still open: the challenge is
// the first notice, and no game needs reading. Then a feed that names 200 games without their
// starts, so that none can be placed without a read: the reads end with the page's budget.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/command.h"
#include "bench/service_control.h"
#include "bench/service_player.h"
#include "bench/timing.h"
#include "net/http_client.h"
#include "net/json.h"
#include "online/inbox.h"
#include "tests/support/local_service.h"

namespace chess::bench {
namespace {

using namespace std::chrono_literals;

constexpr int kGames = 200;
constexpr auto kPatience = 600s;

struct SignIn {
    double firstNoticeMs = 0;
    std::string firstKind;
    int gameReads = 0;
};

// One sign-in of the player: a new inbox activated, timed until its first notice.
SignIn signIn(const testing::LocalService& service, const std::string& token) {
    net::InboxDeps deps;
    deps.client = std::shared_ptr<net::HttpClient>(net::makeHttpClient());
    deps.accessToken = [token] { return net::SessionToken{token, 1}; };
    net::Inbox inbox(service.api(), std::move(deps));
    const Clock::time_point start = Clock::now();
    inbox.setActive(true);
    std::vector<net::InboxNotice> notices;
    while ((notices = inbox.snapshot().notices).empty()) {
        if (Clock::now() - start > kPatience) throw std::runtime_error("no notice came");
        std::this_thread::sleep_for(1ms);
    }
    SignIn result{millisecondsSince(start), net::noticeKindName(notices.front().kind), 0};
    inbox.stop();
    for (const std::string& line : inbox.requestLog()) result.gameReads += line.starts_with("game ");
    return result;
}

void orderSlowGameReads(const testing::LocalService& service) {
    if (serviceControl(service, "delay", R"({"path":"/api/v1/games/","method":"GET","ms":300,"always":true})").status !=
        200)
        throw std::runtime_error("the service took no delay");
}

void benchSignIns(const testing::LocalService& service, const std::string& token, const char* label, int runs) {
    std::vector<double> samples;
    SignIn last;
    for (int run = 0; run < runs; ++run) {
        last = signIn(service, token);
        samples.push_back(last.firstNoticeMs);
    }
    printSpread(label, spreadOf(samples), "ms");
    std::printf("inbox-replay:   first notice %s, game reads per sign-in %d\n", last.firstKind.c_str(), last.gameReads);
}

int runInboxReplay(int argc, char** argv) {
    if (argc > 1) return 2;
    const int runs = argc == 1 ? std::max(1, std::atoi(argv[0])) : 5;
    try {
        testing::LocalService service;
        ServicePlayer alice(service, "alice"), bob(service, "bob");
        const std::string aliceId = alice.id(), bobId = bob.id();
        for (int i = 0; i < kGames; ++i) {
            const std::string challenge =
                alice.member("POST", "/challenges", "{\"player\":" + net::quoteJson(bobId) + "}", "challenge");
            const std::string game = bob.member("POST", "/challenges/" + challenge + "/accept", "", "game");
            if (game.empty()) throw std::runtime_error("no game to play");
            alice.send("POST", "/games/" + game + "/moves", R"({"move":"e2e4","seq":0})");
            bob.send("POST", "/games/" + game + "/resign");
        }
        if (bob.send("POST", "/challenges", "{\"player\":" + net::quoteJson(aliceId) + "}").status != 201)
            throw std::runtime_error("the last challenge was refused");
        orderSlowGameReads(service);
        benchSignIns(service, alice.token(),
                     "inbox-replay: first notice of a sign-in replaying 200 finished games, 0.3 s a game read", runs);

        serviceControl(service, "reset", "{}");
        orderSlowGameReads(service);
        for (int i = 0; i < kGames; ++i)
            serviceControl(service, "event",
                           "{\"player\":" + net::quoteJson(aliceId) + R"(,"event":{"kind":"move","game":"x)" +
                               std::to_string(i) + R"(","by":"black","move":"e7e5"}})");
        benchSignIns(service, alice.token(),
                     "inbox-replay: first notice of a sign-in whose feed names 200 games without their starts", runs);
    } catch (const std::exception& error) {
        std::printf("inbox-replay: no sign-ins against the local service: %s\n", error.what());
    }
    return 0;
}

const bool registered = registerCommand({"inbox-replay", "[<runs>]", runInboxReplay});

}  // namespace
}  // namespace chess::bench
