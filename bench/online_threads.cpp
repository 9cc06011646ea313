// zirn-bench online-threads: the online workers as the window's frame sees them. The cost of a
// frame's snapshots of the online client (with the players list and your games the panel reads)
// and of the inbox, for 50, 500 and 5,000 players and 100 games; the rate at which the inbox
// polls a service that answers at once with nothing (held to about one a second by its floor,
// against the rate without it); and, with Node and the local service, the time from an event
// injected into the service to its challenge in the inbox's snapshot.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "bench/command.h"
#include "bench/online_answers.h"
#include "bench/service_control.h"
#include "bench/timing.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "online/inbox.h"
#include "online/online.h"
#include "tests/online/fake_client.h"
#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"

namespace chess::bench {
namespace {

using namespace std::chrono_literals;
using net::testing::FakeClient;

// The frame's reads: the online view with every list the panel shows, and the inbox's view.
void benchSnapshots(int players, int runs) {
    FakeClient client;
    answerAsLoadedService(client, players);
    const std::unique_ptr<net::Online> loaded = loadedOnline(client);
    net::Online& online = *loaded;
    auto inboxClient = std::make_shared<FakeClient>();
    inboxClient->holdNext(1, true);
    net::InboxDeps deps;
    deps.client = inboxClient;
    net::Inbox inbox(kBenchApi, std::move(deps));
    std::size_t seen = 0;
    constexpr int kFrames = 100;
    const Spread s = timeRuns(runs, [&] {
        for (int i = 0; i < kFrames; ++i) {
            const net::OnlineView view = online.snapshot();
            const net::InboxView inboxView = inbox.snapshot();
            seen += view.players.size() + view.openGames.size() + view.finishedGames.size() + inboxView.notices.size();
        }
    });
    char label[128];
    std::snprintf(label, sizeof label, "online-threads: one frame's snapshots, %d players and 100 games", players);
    printSpread(label, {s.min * 1000 / kFrames, s.median * 1000 / kFrames, s.max * 1000 / kFrames, s.runs}, "us");
    if (seen == 0) std::printf("online-threads: nothing was read\n");
    online.stop();
}

// Polls per second of an inbox whose service answers at once with no events.
double pollRate(std::int64_t floorMs, std::chrono::milliseconds span) {
    auto client = std::make_shared<FakeClient>();
    client->answer([](const net::HttpRequest& r) {
        if (r.url.find("/events") != std::string::npos) return net::HttpResponse{200, R"({"events":[],"next":3})", {}};
        return net::HttpResponse{200, R"({"incoming":[],"outgoing":[]})", {}};
    });
    net::InboxDeps deps;
    deps.client = client;
    deps.accessToken = [] { return net::SessionToken{"t", 1}; };
    deps.pollFloorMs = floorMs;
    net::Inbox inbox(kBenchApi, std::move(deps));
    inbox.setActive(true);
    std::this_thread::sleep_for(span);
    inbox.stop();
    return static_cast<double>(client->count() - 1) / std::chrono::duration<double>(span).count();
}

// Each run: an event injected through the service's control route while the inbox's poll is
// held, timed until the inbox's snapshot shows its challenge.
void benchEventToSnapshot(int runs) {
    try {
        testing::LocalService service;
        std::string error;
        const std::optional<net::JsonObject> tokens =
            net::parseJsonObject(testing::loginTokens(service.issuer(), "alice", &error), nullptr);
        const std::string token = tokens ? net::jsonString(*tokens, "access_token").value_or("") : "";
        if (token.empty()) throw std::runtime_error("alice could not sign in: " + error);
        const auto control = [&](const std::string& name, const std::string& body) {
            return serviceControl(service, name, body);
        };
        const auto openPolls = [&] {
            const auto state = net::parseJsonObject(control("state", "").body, nullptr);
            return state ? net::jsonInt(*state, "polls").value_or(-1) : -1;
        };
        net::InboxDeps deps;
        deps.client = std::shared_ptr<net::HttpClient>(net::makeHttpClient());
        deps.accessToken = [token] { return net::SessionToken{token, 1}; };
        net::Inbox inbox(service.api(), std::move(deps));
        inbox.setActive(true);
        std::vector<double> samples;
        for (int run = 0; run < runs; ++run) {
            while (openPolls() < 1) std::this_thread::sleep_for(1ms);
            const std::size_t before = inbox.snapshot().incoming.size();
            const auto start = Clock::now();
            control("event", R"({"player":"alice","event":{"kind":"challenge_received","challenge":"c)" +
                                 std::to_string(run) + R"(","opponent":{"player":"bob","display_name":"Bob"}}})");
            while (inbox.snapshot().incoming.size() == before) std::this_thread::sleep_for(100us);
            samples.push_back(millisecondsSince(start));
        }
        inbox.stop();
        printSpread("online-threads: an injected event to the inbox's snapshot", spreadOf(samples), "ms");
    } catch (const std::exception& error) {
        std::printf("online-threads: no event round trips through the local service: %s\n", error.what());
    }
}

int runOnlineThreads(int argc, char** argv) {
    if (argc > 1) return 2;
    const int runs = argc == 1 ? std::max(1, std::atoi(argv[0])) : 20;
    for (int players : {50, 500, 5000}) benchSnapshots(players, runs);
    std::printf("online-threads: inbox polls of a service answering at once: %.1f a second (without the floor: %.0f)\n",
                pollRate(1000, 3s), pollRate(0, 300ms));
    benchEventToSnapshot(runs);
    return 0;
}

const bool registered = registerCommand({"online-threads", "[<runs>]", runOnlineThreads});

}  // namespace
}  // namespace chess::bench
