// The reader of a games list on any bytes: every game it lets through has an id and a clean
// name, and only a game in play can be the player's turn.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/online_names.h"
#include "online/rest_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto games = chess::net::parseGames(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!games) return 0;
    for (const chess::net::GameSummary& g : *games) {
        chess::fuzz::checkId(g.game);
        chess::fuzz::checkName(g.displayName);
        if (g.yourTurn && g.status != "open") std::abort();
    }
    return 0;
}
