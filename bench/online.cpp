// zirn-bench online: reading the game service's answers as the online threads do. A players
// page of 50 (the client's page size) and of 5,000 players, to see that reading grows
// linearly, and an events page of 500 events in the service's shapes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/heap.h"
#include "bench/command.h"
#include "bench/timing.h"
#include "online/inbox_events.h"
#include "online/rest_parsers.h"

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
    return 0;
}

const bool registered = registerCommand({"online", "[<runs>]", runOnline});

}  // namespace
}  // namespace chess::bench
