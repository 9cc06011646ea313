#pragma once

// The network side's one strict JSON reader and its string writer. A document is read one
// level deep: members that are arrays or objects are checked in full but kept as their raw
// text, parsed again by whoever needs them. An escaped surrogate without its other half reads
// as U+FFFD.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chess::net {

enum class JsonKind : int { String = 0, Number = 1, Bool = 2, Null = 3, Nested = 4 };

struct JsonField {
    JsonKind kind = JsonKind::Null;
    // String: the decoded bytes; Number: its source text; Bool: "true" or "false"; Null: empty;
    // Nested: the source text from the opening to the matching closing bracket.
    std::string text;
};

// Keys in plain byte order; looked up without building a key string.
using JsonObject = std::map<std::string, JsonField, std::less<>>;

// Each gives the document on success and leaves *error alone; on failure it gives nothing and
// writes "<what> at offset <n>" into a non-null error.
std::optional<JsonObject> parseJsonObject(std::string_view text, std::string* error);
std::optional<std::vector<JsonObject>> parseJsonObjectArray(std::string_view text, std::string* error);
std::optional<std::vector<std::string>> parseJsonStringArray(std::string_view text, std::string* error);

// Any bytes as a JSON string, quotes included; control bytes as \u00xx, nothing else escaped
// but the quote and the backslash.
std::string quoteJson(std::string_view text);

}  // namespace chess::net
