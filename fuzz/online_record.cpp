// The reader of the player's record on any bytes: clean names and no negative count.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/online_names.h"
#include "online/rest_parsers.h"

namespace {

void checkCounts(const chess::net::PlayerRecord& r) {
    if (r.wins < 0 || r.losses < 0 || r.draws < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto summary = chess::net::parseRecordSummary(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!summary) return 0;
    checkCounts(summary->record);
    for (const chess::net::OpponentRecord& o : summary->opponents) {
        checkCounts(o.record);
        chess::fuzz::checkName(o.displayName);
    }
    return 0;
}
