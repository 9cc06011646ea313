// The events feed on any bytes: the page reader, whose notes on the elements it skips go to the
// log as they are, then the inbox's rules on every event it lets through. The rules keep each
// challenge once among the incoming, each game once among the player's moves, and notice ids
// rising; a page whose events all have ids changes nothing when it is read again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/online_names.h"
#include "online/inbox_events.h"
#include "online/inbox_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace chess::net;
    const auto page = parseInboxEvents(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!page) return 0;
    if (page->next < 0) std::abort();
    for (const std::string& why : page->skipped) chess::fuzz::checkName(why);  // it goes to the log
    InboxState state;
    state.currentGame = "g1";
    for (const InboxEvent& event : page->events) {
        chess::fuzz::checkName(event.displayName);
        state.applyEvent(event);
    }
    if (std::all_of(page->events.begin(), page->events.end(), [](const InboxEvent& e) { return e.id.has_value(); })) {
        // Notices are never changed in place, so their ids stand for them.
        const auto seen = [](const InboxState& s) {
            std::vector<std::string> out(s.yourMove);
            for (const Challenge& c : s.incoming) out.push_back("challenge " + c.challenge);
            for (const InboxNotice& n : s.notices) out.push_back("notice " + std::to_string(n.id));
            out.push_back(std::to_string(s.gameEvents) + " " + std::to_string(s.challengeEvents));
            return out;
        };
        const std::vector<std::string> once = seen(state);
        for (const InboxEvent& event : page->events) state.applyEvent(event);
        if (seen(state) != once) std::abort();
    }
    std::set<std::string> challenges;
    for (const Challenge& c : state.incoming)
        if (!challenges.insert(c.challenge).second) std::abort();
    if (std::set<std::string>(state.yourMove.begin(), state.yourMove.end()).size() != state.yourMove.size())
        std::abort();
    if (std::adjacent_find(state.notices.begin(), state.notices.end(), [](const InboxNotice& a, const InboxNotice& b) {
            return a.id >= b.id;
        }) != state.notices.end())
        std::abort();
    return 0;
}
