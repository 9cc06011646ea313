#pragma once

// Game service answers of a chosen size, as the online benchmarks feed them to the client.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "net/http_client.h"
#include "online/online.h"
#include "tests/online/fake_client.h"

namespace chess::bench {

inline std::string playersAnswer(int count) {
    std::string text = "{\"players\":[";
    for (int i = 0; i < count; ++i)
        text += (i ? ",{\"player\":\"p" : "{\"player\":\"p") + std::to_string(i) + "\",\"display_name\":\"Player " +
                std::to_string(i) + "\",\"online\":true,\"record\":{\"wins\":3,\"losses\":2,\"draws\":1}}";
    return text + "],\"next\":\"\"}";
}

// Games of one status; each carries `result` when one is given.
inline std::string gamesAnswer(int count, const char* status, const char* result = nullptr) {
    const std::string tail = result ? std::string("\",\"result\":\"") + result + "\"}" : std::string("\"}");
    std::string text = "{\"games\":[";
    for (int i = 0; i < count; ++i)
        text += (i ? ",{\"game\":\"g" : "{\"game\":\"g") + std::to_string(i) +
                "\",\"you\":\"white\",\"opponent\":{\"player\":\"p1\",\"display_name\":\"Ann\"},\"status\":\"" +
                status + tail;
    return text + "]}";
}

// The client answers as a service with that many players, 50 open and 50 finished games (each
// with `result` when one is given), an empty record, no challenges and no blocks; and with
// `game` as game g0 when it is not empty. Anything else is held.
inline void answerAsLoadedService(net::testing::FakeClient& client, int players, const char* result = nullptr,
                                  const std::string& game = "") {
    client.answer([page = playersAnswer(players), open = gamesAnswer(50, "open", result),
                   finished = gamesAnswer(50, "finished", result), game](const net::HttpRequest& r) {
        if (r.url.find("/players") != std::string::npos) return net::HttpResponse{200, page, {}};
        if (r.url.find("status=open") != std::string::npos) return net::HttpResponse{200, open, {}};
        if (r.url.find("status=finished") != std::string::npos) return net::HttpResponse{200, finished, {}};
        if (!game.empty() && r.url.find("/games/g0") != std::string::npos) return net::HttpResponse{200, game, {}};
        if (r.url.find("/challenges") != std::string::npos)
            return net::HttpResponse{200, R"({"incoming":[],"outgoing":[]})", {}};
        if (r.url.find("/record") != std::string::npos) return net::HttpResponse{200, R"({"record":{}})", {}};
        if (r.url.find("/blocks") != std::string::npos) return net::HttpResponse{200, R"({"blocks":[]})", {}};
        return net::HttpResponse{0, {}, "held"};
    });
}

inline constexpr char kBenchApi[] = "http://svc/api/v1";

// An online client over `client` with your games and the players list read once; it reads
// nothing more for ten minutes.
inline std::unique_ptr<net::Online> loadedOnline(net::HttpClient& client) {
    constexpr std::int64_t kNoRefreshMs = 600000;
    const auto token = [] { return net::SessionToken{"t", 1}; };
    auto online = std::make_unique<net::Online>(
        kBenchApi, net::OnlineDeps{&client, token, {}, {}, kNoRefreshMs, kNoRefreshMs, kNoRefreshMs});
    online->setEnabled(true);
    online->setFocus(net::OnlineFocus::YourGames, "");
    while (online->snapshot().yourGamesState != net::OnlineListState::Ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    online->setFocus(net::OnlineFocus::Players, "");
    while (online->snapshot().playersState != net::OnlineListState::Ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return online;
}

}  // namespace chess::bench
