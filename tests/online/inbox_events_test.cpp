/*
 * Checks parseInboxEvents, which reads a page of inbox events from a response body. The page's own
 * shape decides whether anything is read, while an element without a string kind is only skipped
 * with a reason. The helpers render a parsed page or event as one line, so each case compares a
 * single string. Members of the wrong type count as absent rather than failing the event.
 */
#include "online/inbox_events.h"

#include <gtest/gtest.h>

#include <string>

namespace chess::net {
namespace {

// An absent colour shows as "-", so a wrong-typed "you" or "by" reads the same as a missing one.
std::string colour(const std::optional<rules::Color>& c) {
    if (!c) return "-";
    return *c == rules::Color::White ? "white" : "black";
}

// One event as a line of its fields in order; empty texts and absent values show as "-".
std::string describe(const InboxEvent& e) {
    // Empty texts show as "-", but the display name is written between quotes as it is, so an
    // empty name shows as ''.
    const auto text = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    // The optional id shows "-" when absent. Seq is always printed, so a missing or unreadable seq
    // shows as its default 0.
    return e.kind + " id " + (e.id ? std::to_string(*e.id) : "-") + " c " + text(e.challenge) + " g " + text(e.game) +
           " p " + text(e.player) + " '" + e.displayName + "' you " + colour(e.you) + " by " + colour(e.by) + " m " +
           text(e.move) + " seq " + std::to_string(e.seq) + " " + text(e.result) + " " + text(e.reason);
}

// A page that could not be read at all shows as "unreadable". Otherwise the events come first,
// then the reasons for any skipped elements.
std::string describe(const std::optional<InboxEventPage>& page) {
    if (!page) return "unreadable";
    std::string out = "next " + std::to_string(page->next);
    for (const InboxEvent& e : page->events) out += " | " + describe(e);
    for (const std::string& why : page->skipped) out += " | skipped " + why;
    return out;
}

// A page holding the given events, with "next" 9.
std::string pageOf(const std::string& events) { return R"({"next":9,"events":[)" + events + "]}"; }

// "next" must be a non-negative integer written without a fraction or exponent. 2^62 is accepted,
// but 9223372036854775808, one past the largest signed 64-bit value, is refused. "events" must be
// an array whose every element is an object. A missing "next", trailing text after the object, a
// bare array and an empty body all make the page unreadable. Unknown members such as "more" are
// ignored.
TEST(InboxEvents, PageRules) {
    const struct {
        std::string body;
        const char* expected;
    } cases[] = {
        {R"({"events":[],"next":0})", "next 0"},
        {R"({"next":4611686018427387904,"events":[],"more":true})", "next 4611686018427387904"},
        {R"({"events":[],"next":-1})", "unreadable"},
        {R"({"events":[],"next":3.0})", "unreadable"},
        {R"({"events":[],"next":3e0})", "unreadable"},
        {R"({"events":[],"next":"3"})", "unreadable"},
        {R"({"events":[],"next":null})", "unreadable"},
        {R"({"events":[],"next":9223372036854775808})", "unreadable"},
        {R"({"events":[{"kind":"move"}]})", "unreadable"},
        {R"({"next":1})", "unreadable"},
        {R"({"events":null,"next":1})", "unreadable"},
        {R"({"events":"[]","next":1})", "unreadable"},
        {R"({"events":{},"next":1})", "unreadable"},
        {R"({"events":{"kind":"move"},"next":1})", "unreadable"},
        {R"({"events":["move"],"next":1})", "unreadable"},
        {R"({"events":[{"kind":"move"},[]],"next":1})", "unreadable"},
        {R"([{"kind":"move"}])", "unreadable"},
        {R"({"events":[],"next":1} {})", "unreadable"},
        {"", "unreadable"},
        // An element without a string kind is no event: it is left out, and the page with its
        // other events and its next is read.
        {pageOf(R"({"kind":"move","game":"g1"},{"kind":5})"),
         "next 9 | move id - c - g g1 p - '' you - by - m - seq 0 - - | skipped event 2 of 2: no string \"kind\""},
        {pageOf(R"({"game":"g2"},{"kind":"move","game":"g1"})"),
         "next 9 | move id - c - g g1 p - '' you - by - m - seq 0 - - | skipped event 1 of 2: no string \"kind\""},
        {pageOf(R"({"kind":null},{"kind":["move"]})"),
         "next 9 | skipped event 1 of 2: no string \"kind\" | skipped event 2 of 2: no string \"kind\""},
        // The page's own shape still decides whether it is readable.
        {R"({"events":[{"game":"g2"}]})", "unreadable"},
        {R"({"events":[{"game":"g2"},"move"],"next":1})", "unreadable"},
        {pageOf(R"({"kind":""})"), "next 9 |  id - c - g - p - '' you - by - m - seq 0 - -"},
    };
    // Each body is parsed as it stands, with no pageOf wrapper, so the page-shape rules are
    // exercised directly.
    for (const auto& c : cases) EXPECT_EQ(describe(parseInboxEvents(c.body)), c.expected) << c.body;
}

// Integer challenge and game members are kept as their digits, while booleans, null, arrays and
// objects are dropped. An id must be an integer, and a negative one is kept. An "opponent" object
// wins over the top-level player and display name even when it is empty, while a non-object
// opponent falls back to them. A numeric player becomes text, but a numeric display name is
// dropped. Control characters are removed from names, and a lone surrogate becomes the replacement
// character. Colours match only lowercase. With repeated keys, the last value wins.
TEST(InboxEvents, EventMembers) {
    const struct {
        std::string event;
        const char* expected;
    } cases[] = {
        {R"({"kind":"game_started","id":12,"game":"g1","challenge":"c1","opponent":{"player":"p2",)"
         R"("display_name":"Bo"},"you":"white"})",
         "game_started id 12 c c1 g g1 p p2 'Bo' you white by - m - seq 0 - -"},
        {R"({"kind":"move","game":"g1","by":"black","move":"e7e5","seq":2})",
         "move id - c - g g1 p - '' you - by black m e7e5 seq 2 - -"},
        {R"({"kind":"game_over","game":"g1","result":"1-0","reason":"checkmate"})",
         "game_over id - c - g g1 p - '' you - by - m - seq 0 1-0 checkmate"},
        {R"({"kind":"challenge_received","challenge":17,"game":18})",
         "challenge_received id - c 17 g 18 p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"challenge_received","challenge":true,"game":null})",
         "challenge_received id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","challenge":["c1"],"game":{"g":1}})", "k id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","id":1.5})", "k id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","id":-3})", "k id -3 c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","id":"3"})", "k id - c - g - p - '' you - by - m - seq 0 - -"},
        // The participant: an "opponent" object replaces the event's own members entirely.
        {R"({"kind":"k","opponent":{"player":"p2","display_name":"Bo"},"player":"p9","display_name":"Ny"})",
         "k id - c - g - p p2 'Bo' you - by - m - seq 0 - -"},
        {R"({"kind":"k","opponent":"p2","player":"p9","display_name":"Ny"})",
         "k id - c - g - p p9 'Ny' you - by - m - seq 0 - -"},
        {R"({"kind":"k","opponent":["p2"],"player":"p9","display_name":"Ny"})",
         "k id - c - g - p p9 'Ny' you - by - m - seq 0 - -"},
        {R"({"kind":"k","opponent":{},"player":"p9","display_name":"Ny"})",
         "k id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","opponent":{"player":5,"display_name":5}})", "k id - c - g - p 5 '' you - by - m - seq 0 - -"},
        // Unlike the list answers, a display name of another kind is only no name.
        {R"({"kind":"k","player":"p9","display_name":["Ny"]})", "k id - c - g - p p9 '' you - by - m - seq 0 - -"},
        {"{\"kind\":\"k\",\"display_name\":\"A\\t\\u007Fb\"}", "k id - c - g - p - 'Ab' you - by - m - seq 0 - -"},
        {"{\"kind\":\"k\",\"display_name\":\"L\xC3\xA9o \\u00fc\"}",
         "k id - c - g - p - 'L\xC3\xA9o \xC3\xBC' you - by - m - seq 0 - -"},
        // A name cut inside a surrogate pair, as a JavaScript service writes it.
        {R"({"kind":"k","display_name":"Lo\ud800ne"})", "k id - c - g - p - 'Lo\xEF\xBF\xBDne' you - by - m - seq 0 - -"},
        {R"({"kind":"k","you":"White","by":"BLACK"})", "k id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","you":1,"by":true})", "k id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","seq":"4","move":7,"result":null,"reason":{}})",
         "k id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","seq":4.5})", "k id - c - g - p - '' you - by - m - seq 0 - -"},
        {R"({"kind":"k","seq":-5})", "k id - c - g - p - '' you - by - m - seq -5 - -"},
        {R"({"kind":"k","kind":"your_turn","game":"g1","game":"g2"})",
         "your_turn id - c - g g2 p - '' you - by - m - seq 0 - -"},
    };
    // Each event is wrapped by pageOf, so the page must read and hold exactly that one event
    // before its fields are compared.
    for (const auto& c : cases) {
        const std::optional<InboxEventPage> page = parseInboxEvents(pageOf(c.event));
        ASSERT_TRUE(page) << c.event;
        ASSERT_EQ(page->events.size(), 1u) << c.event;
        EXPECT_EQ(describe(page->events[0]), c.expected) << c.event;
    }
}

// The parser neither drops repeated events nor filters kinds it does not name, such as
// draw_offered. The events stay in the order sent, and "next" 9 is the value pageOf writes.
TEST(InboxEvents, OrderAndRepeatsAndUnknownKindsAreKept) {
    const std::optional<InboxEventPage> page = parseInboxEvents(
        pageOf(R"({"kind":"move","game":"g1","by":"white"},{"kind":"draw_offered","game":"g1"},)"
               R"({"kind":"move","game":"g1","by":"white"},{"kind":"your_turn","game":"g1","seq":5})"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->next, 9);
    std::string kinds;
    for (const InboxEvent& e : page->events) kinds += e.kind + " ";
    EXPECT_EQ(kinds, "move draw_offered move your_turn ");
}

}  // namespace
}  // namespace chess::net
