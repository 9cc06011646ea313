#pragma once

// Game service answers of a chosen size, as the online benchmarks feed them to the client.
#include <string>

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

}  // namespace chess::bench
