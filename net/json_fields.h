#pragma once

// Readers of one member of a parsed object. An absent member, one of another kind or one that
// does not convert gives an empty result, never an error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/json.h"
#include "rules/piece.h"

namespace chess::net {

std::optional<std::string> jsonString(const JsonObject& object, std::string_view key);
// A whole number in the range of a signed 64-bit integer; no fraction, no exponent.
std::optional<std::int64_t> jsonInt(const JsonObject& object, std::string_view key);
// As jsonInt, and 0 for anything that is not a number of 0 or more.
std::int64_t jsonCount(const JsonObject& object, std::string_view key);
// A string's text, or a number's source text (an id sent as 17 reads as "17").
std::string jsonText(const JsonObject& object, std::string_view key);
std::optional<bool> jsonBool(const JsonObject& object, std::string_view key);
// Exactly "white" or "black".
std::optional<rules::Color> jsonColor(const JsonObject& object, std::string_view key);
// A nested array whose elements are all objects.
std::optional<std::vector<JsonObject>> jsonObjects(const JsonObject& object, std::string_view key);

}  // namespace chess::net
