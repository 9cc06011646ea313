// The reader of the blocked players on any bytes: every entry has an id and a clean name.
#include <cstdint>
#include <string_view>

#include "fuzz/online_names.h"
#include "online/rest_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto blocked = chess::net::parseBlocks(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!blocked) return 0;
    for (const chess::net::BlockedPlayer& b : *blocked) {
        chess::fuzz::checkId(b.player);
        chess::fuzz::checkName(b.displayName);
    }
    return 0;
}
