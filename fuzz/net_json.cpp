// The network JSON reader on any bytes: the three document readers, every accessor on every
// member, nested members parsed again, and the writer's output read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/json.h"
#include "net/json_fields.h"

namespace {

// Calls every typed accessor on every member whatever its kind, so each accessor must handle any
// field. Recursion stops descending past depth 40.
void readMembers(const chess::net::JsonObject& object, int depth) {
    using namespace chess::net;
    for (const auto& [key, field] : object) {
        (void)jsonString(object, key);
        (void)jsonInt(object, key);
        (void)jsonCount(object, key);
        (void)jsonText(object, key);
        (void)jsonBool(object, key);
        (void)jsonColor(object, key);
        if (field.kind != JsonKind::Nested || depth > 40) continue;
        // A nested member is read both as an array of objects and as an object parsed from its own
        // text.
        if (const auto objects = jsonObjects(object, key))
            for (const JsonObject& o : *objects) readMembers(o, depth + 1);
        if (const auto inner = parseJsonObject(field.text, nullptr)) readMembers(*inner, depth + 1);
        (void)parseJsonStringArray(field.text, nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace chess::net;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // All three readers get the same bytes, whether or not any of them accepts them.
    if (const auto object = parseJsonObject(text, &error)) readMembers(*object, 0);
    if (const auto objects = parseJsonObjectArray(text, &error))
        for (const JsonObject& o : *objects) readMembers(o, 1);
    (void)parseJsonStringArray(text, &error);

    // Any bytes, quoted by the writer and wrapped as a member, must read back as exactly the same
    // text.
    const auto quoted = parseJsonObject("{\"k\":" + quoteJson(text) + "}", nullptr);
    if (!quoted || quoted->at("k").text != text) std::abort();
    return 0;
}
