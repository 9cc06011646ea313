// The reader of the who-is-online list on any bytes: every row's name is clean.
#include <cstdint>
#include <string_view>

#include "fuzz/online_names.h"
#include "online/presence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto rows = chess::net::parseOnlinePlayers(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!rows) return 0;
    for (const chess::net::OnlinePlayer& row : *rows) chess::fuzz::checkName(row.displayName);
    return 0;
}
