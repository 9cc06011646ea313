// The reader of the challenge lists on any bytes: every challenge it lets through has an id and
// a clean name.
#include <cstdint>
#include <string_view>

#include "fuzz/online_names.h"
#include "online/rest_parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lists = chess::net::parseChallenges(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!lists) return 0;
    for (const auto* list : {&lists->incoming, &lists->outgoing})
        for (const chess::net::Challenge& c : *list) {
            chess::fuzz::checkId(c.challenge);
            chess::fuzz::checkName(c.displayName);
        }
    return 0;
}
