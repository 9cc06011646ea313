#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace chess::ui {

// The text atlas file's JSON reader. It is deliberately strict and small: it knows
// numbers, texts, arrays and objects only (no true, false or null), the escapes \" \/
// \\ and \uXXXX, and numbers without exponents. Every failure throws
// std::runtime_error whose message starts "text atlas JSON: ".

struct Json;
using JsonArray = std::vector<Json>;
// Ordered by key; the transparent comparison finds members by a plain string view.
using JsonObject = std::map<std::string, Json, std::less<>>;

struct Json {
    std::variant<double, std::string, std::shared_ptr<JsonArray>, std::shared_ptr<JsonObject>> value;
};

// Deeper documents are refused: the reader recurses once per level.
inline constexpr int kMaxJsonDepth = 256;

struct JsonReader {
    std::size_t size = 0;
    const char* data = nullptr;
    std::size_t position = 0;

    // Throws "text atlas JSON: " + message + " at byte " + at.
    [[noreturn]] void fail(std::string_view message, std::size_t at) const;
    void skipWhiteSpace();
};

// Each reads one value of its kind at the reader's position (after white space) and
// leaves the position just behind it. depth counts the arrays and objects around it.
Json parseJsonValue(JsonReader& reader, int depth);
std::string parseJsonString(JsonReader& reader);
Json parseJsonArray(JsonReader& reader, int depth);
Json parseJsonObject(JsonReader& reader, int depth);

// The whole document: white space, one value, white space, end of input.
Json parseJsonDocument(std::size_t size, const char* data);

// Checked access; `name` is the key or element name that the message gives.
const Json& requireMember(const JsonObject& object, std::string_view key);
const std::string& requireString(const Json& value, std::string_view name);
const JsonArray& requireArray(const Json& value, std::string_view name);
// The number truncated toward zero; values beyond the int32 range saturate.
std::int32_t requireInt(const Json& value, std::string_view name);

}  // namespace chess::ui
