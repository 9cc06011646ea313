// The reader of one game on any bytes: the game keeps the id asked for and a clean name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/online_names.h"
#include "online/rest_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto detail = chess::net::parseGameDetail("g1", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!detail) return 0;
    if (detail->game != "g1") std::abort();
    chess::fuzz::checkName(detail->displayName);
    return 0;
}
