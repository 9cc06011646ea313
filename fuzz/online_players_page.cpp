// The reader of a players page on any bytes: every player it lets through has an id and a clean
// name, and no record holds a negative count.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/online_names.h"
#include "online/rest_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto page = chess::net::parsePlayersPage(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!page) return 0;
    for (const chess::net::Player& p : page->players) {
        chess::fuzz::checkId(p.player);
        chess::fuzz::checkName(p.displayName);
        if (p.record && (p.record->wins < 0 || p.record->losses < 0 || p.record->draws < 0)) std::abort();
    }
    return 0;
}
