/*
 * Turns the long poll's JSON answer into an InboxEventPage. The answer is rejected as a whole
 * unless it has a non-negative "next" and an array of objects "events". Each element then becomes
 * an event or, if it lacks a string "kind", a note in skipped naming its position.
 */
#include "online/inbox_events.h"

#include "net/json.h"
#include "net/json_fields.h"
#include "online/rest_parsers.h"

namespace chess::net {
namespace {

// One element of "events"; empty when it is no event: it has no string "kind".
std::optional<InboxEvent> readEvent(const JsonObject& element) {
    InboxEvent event;
    std::optional<std::string> kind = jsonString(element, "kind");
    // Without a kind the caller records the element as skipped rather than failing the page.
    if (!kind) return std::nullopt;
    event.kind = std::move(*kind);
    event.id = jsonInt(element, "id");
    event.challenge = jsonText(element, "challenge");
    event.game = jsonText(element, "game");

    // Unlike the list answers, a broken "opponent" here only means the event names no
    // opponent object: the event itself is read instead.
    const JsonObject* source = &element;
    std::optional<JsonObject> inner;
    // Only a nested "opponent" that parses supplies player and display_name; otherwise both are
    // read from the event object itself.
    if (const auto opponent = element.find("opponent");
        opponent != element.end() && opponent->second.kind == JsonKind::Nested) {
        inner = parseJsonObject(opponent->second.text, nullptr);
        if (inner) source = &*inner;
    }
    event.player = jsonText(*source, "player");
    // Control characters are stripped before the name can reach incoming or the notices.
    event.displayName = stripControlCharacters(jsonString(*source, "display_name").value_or(""));

    event.you = jsonColor(element, "you");
    event.by = jsonColor(element, "by");
    event.move = jsonString(element, "move").value_or("");
    // A missing seq reads as 0, which firstReading in the state treats as unnumbered for moves and
    // turns.
    event.seq = jsonInt(element, "seq").value_or(0);
    event.result = jsonString(element, "result").value_or("");
    event.reason = jsonString(element, "reason").value_or("");
    return event;
}

}  // namespace

std::optional<InboxEventPage> parseInboxEvents(std::string_view body) {
    const std::optional<JsonObject> document = parseJsonObject(body, nullptr);
    if (!document) return std::nullopt;
    const std::optional<std::int64_t> next = jsonInt(*document, "next");
    if (!next || *next < 0) return std::nullopt;
    const std::optional<std::vector<JsonObject>> elements = jsonObjects(*document, "events");
    if (!elements) return std::nullopt;

    InboxEventPage page;
    page.next = *next;
    page.events.reserve(elements->size());
    for (std::size_t i = 0; i < elements->size(); ++i) {
        if (std::optional<InboxEvent> event = readEvent((*elements)[i])) {
            page.events.push_back(std::move(*event));
        } else {
            // i is zero-based: the third of five elements gives "event 3 of 5: no string "kind"".
            page.skipped.push_back("event " + std::to_string(i + 1) + " of " + std::to_string(elements->size()) +
                                   ": no string \"kind\"");
        }
    }
    return page;
}

}  // namespace chess::net
