/*
 * Reads one member of an object from the strict JSON reader. Every reader goes through member(),
 * which finds the key and accepts it only in the wanted kind, so a member of another kind reads
 * exactly as an absent one. Numbers stay as source text until jsonInt converts them, and nested
 * arrays are parsed again only when jsonObjects asks for them.
 */
#include "net/json_fields.h"

#include <charconv>

namespace chess::net {
namespace {

const JsonField* member(const JsonObject& object, std::string_view key, JsonKind kind) {
    const auto it = object.find(key);
    return it != object.end() && it->second.kind == kind ? &it->second : nullptr;
}

}  // namespace

std::optional<std::string> jsonString(const JsonObject& object, std::string_view key) {
    if (const JsonField* field = member(object, key, JsonKind::String)) return field->text;
    return std::nullopt;
}

std::optional<std::int64_t> jsonInt(const JsonObject& object, std::string_view key) {
    const JsonField* field = member(object, key, JsonKind::Number);
    if (!field) return std::nullopt;
    const std::string& text = field->text;
    // Index of the first digit, which is 1 past a leading minus, so "-12" checks "12".
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    // Empty text or a lone "-" has no digits and gives nothing.
    if (digits == text.size()) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars fails for "9223372036854775808", so a number out of range gives nothing, not a
    // clamped value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int64_t jsonCount(const JsonObject& object, std::string_view key) {
    const std::optional<std::int64_t> value = jsonInt(object, key);
    // A negative number, a fraction such as 3.5 or a missing member all read 0.
    return value && *value >= 0 ? *value : 0;
}

std::string jsonText(const JsonObject& object, std::string_view key) {
    if (const JsonField* field = member(object, key, JsonKind::String)) return field->text;
    if (const JsonField* field = member(object, key, JsonKind::Number)) return field->text;
    return {};
}

std::optional<bool> jsonBool(const JsonObject& object, std::string_view key) {
    if (const JsonField* field = member(object, key, JsonKind::Bool)) return field->text == "true";
    return std::nullopt;
}

std::optional<rules::Color> jsonColor(const JsonObject& object, std::string_view key) {
    const std::optional<std::string> text = jsonString(object, key);
    if (text == "white") return rules::Color::White;
    if (text == "black") return rules::Color::Black;
    return std::nullopt;
}

std::optional<std::vector<JsonObject>> jsonObjects(const JsonObject& object, std::string_view key) {
    // The nested text is parsed again with no error sink, so an array holding anything but objects
    // reads as absent.
    if (const JsonField* field = member(object, key, JsonKind::Nested))
        return parseJsonObjectArray(field->text, nullptr);
    return std::nullopt;
}

}  // namespace chess::net
