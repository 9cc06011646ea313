// zirn-bench online: reading the game service's answers as the online threads do. A players
// page of 50 (the client's page size) and of 5,000 players, to see that reading grows
// linearly, and an events page of 500 events in the service's shapes. Then, when Node and the
// project's local service are there, the round trips through the game's libcurl client to that
// service on 127.0.0.1: one move, and the move's event reaching the opponent's held long poll.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "board/gl/heap.h"
#include "bench/command.h"
#include "bench/service_player.h"
#include "bench/timing.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "online/inbox_events.h"
#include "online/rest_parsers.h"
#include "tests/support/local_service.h"

namespace chess::bench {
namespace {

std::string playersPage(int count) {
    std::string text = "{\"players\":[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ",";
        text += "{\"player\":\"p" + std::to_string(i) + "\",\"display_name\":\"J\\u00e9r\\u00f4me " +
                std::to_string(i) + "\",\"online\":" + (i % 3 ? "false" : "true") +
                ",\"you\":" + (i == 7 ? "true" : "false") + ",\"record\":{\"wins\":" + std::to_string(i % 40) +
                ",\"losses\":" + std::to_string(i % 17) + ",\"draws\":" + std::to_string(i % 5) + "}}";
    }
    return text + "],\"next\":\"" + std::to_string(count) + "\"}";
}

// The feed of a busy player: moves above all, and the events around a game.
std::string eventsPage(int count) {
    static const char* const kEvents[] = {
        "{\"kind\":\"move\",\"game\":\"g%d\",\"move\":\"e2e4\",\"by\":\"white\",\"seq\":%d,\"id\":%d}",
        "{\"kind\":\"challenge_received\",\"challenge\":\"c%d\",\"opponent\":{\"player\":\"p%d\","
        "\"display_name\":\"Ann\"},\"id\":%d}",
        "{\"kind\":\"game_started\",\"game\":\"g%d\",\"challenge\":\"c%d\",\"opponent\":{\"player\":\"p2\","
        "\"display_name\":\"Bo\"},\"you\":\"black\",\"id\":%d}",
        "{\"kind\":\"move\",\"game\":\"g%d\",\"move\":\"e7e5\",\"by\":\"black\",\"seq\":%d,\"id\":%d}",
        "{\"kind\":\"game_over\",\"game\":\"g%d\",\"result\":\"1-0\",\"reason\":\"checkmate%d\",\"opponent\":"
        "{\"player\":\"p2\",\"display_name\":\"Bo\"},\"id\":%d}",
    };
    std::string text = "{\"events\":[";
    char event[256];
    for (int i = 0; i < count; ++i) {
        std::snprintf(event, sizeof event, kEvents[i % 5], i / 5, i, i + 2);
        if (i > 0) text += ",";
        text += event;
    }
    return text + "],\"next\":" + std::to_string(count + 1) + "}";
}

template <class Parse>
void benchReader(const char* label, const std::string& body, int runs, Parse&& parse) {
    bool readable = true;
    const Spread s = timeRuns(runs, [&] { readable = readable && parse(body); });
    char line[128];
    std::snprintf(line, sizeof line, "%s (%zu bytes)", label, body.size());
    printSpread(line, s, "ms");
    if (!readable) std::printf("%s: unreadable\n", label);
}

// The number of events polls the service holds now.
std::int64_t openPolls(const testing::LocalService& service) {
    net::HttpRequest request;
    request.url = service.control("state");
    const std::optional<net::JsonObject> state =
        net::parseJsonObject(net::makeHttpClient()->send(request).body, nullptr);
    return state ? net::jsonInt(*state, "polls").value_or(-1) : -1;
}

// Each run: a new game between the two players, the opponent's poll held by the service, then
// White's first move; the move's answer and the opponent's poll answer are timed from the post.
void benchServiceRoundTrips(int runs) {
    try {
        testing::LocalService service;
        ServicePlayer white(service, "alice"), black(service, "bob");
        const std::string blackId = black.id();
        std::vector<double> moves, events;
        for (int run = 0; run < runs; ++run) {
            const std::string challenge =
                white.member("POST", "/challenges", "{\"player\":" + net::quoteJson(blackId) + "}", "challenge");
            const std::string game = black.member("POST", "/challenges/" + challenge + "/accept", "", "game");
            const auto first = net::parseInboxEvents(black.send("GET", "/events?after=0&wait=0").body);
            if (game.empty() || !first) throw std::runtime_error("no game to play");
            Clock::time_point posted, delivered;
            bool moved = false;
            std::thread poll([&] {
                const auto page = net::parseInboxEvents(
                    black.send("GET", "/events?after=" + std::to_string(first->next) + "&wait=25").body);
                delivered = Clock::now();
                moved = page && page->events.size() == 1 && page->events[0].kind == "move";
            });
            while (openPolls(service) < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            posted = Clock::now();
            const int status = white.send("POST", "/games/" + game + "/moves", "{\"move\":\"e2e4\",\"seq\":0}").status;
            moves.push_back(millisecondsSince(posted));
            poll.join();
            if (status != 200 || !moved) throw std::runtime_error("the move did not go through");
            events.push_back(std::chrono::duration<double, std::milli>(delivered - posted).count());
            white.send("POST", "/games/" + game + "/resign");
        }
        printSpread("online: service round trip of one move", spreadOf(moves), "ms");
        printSpread("online: a move's event through the held long poll", spreadOf(events), "ms");
    } catch (const std::exception& error) {
        std::printf("online: no round trips through the local service: %s\n", error.what());
    }
}

int runOnline(int argc, char** argv) {
    if (argc > 1) return 2;
    const int runs = argc == 1 ? std::max(1, std::atoi(argv[0])) : 200;
    // As in the game: each answer's records are freed and allocated again at the next one.
    retainFreedHeapMemory();
    const auto players = [](const std::string& body) { return net::parsePlayersPage(body).has_value(); };
    benchReader("online: players page of 50", playersPage(50), runs, players);
    benchReader("online: players page of 5000", playersPage(5000), runs / 10 + 1, players);
    benchReader("online: events page of 500", eventsPage(500), runs,
                [](const std::string& body) { return net::parseInboxEvents(body).has_value(); });
    benchServiceRoundTrips(runs / 10 + 1);
    return 0;
}

const bool registered = registerCommand({"online", "[<runs>]", runOnline});

}  // namespace
}  // namespace chess::bench
