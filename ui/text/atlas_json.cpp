/*
 * Parses a small subset of JSON into a tree of Json values and gives checked access to it. A
 * JsonReader holds the input bytes and a position that every parse function advances, so the
 * functions run in document order on one shared reader. parseJsonValue dispatches on the first
 * character and recurses into arrays and objects, with a depth that enter caps. The require
 * functions check kinds and presence on the finished tree. Every failure throws
 * std::runtime_error; reader failures give a byte offset and tree checks do not.
 */
#include "ui/text/atlas_json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace chess::ui {
namespace {

// Tree checks have no input position, so unlike JsonReader::fail the message carries no byte
// offset.
[[noreturn]] void checkFailure(std::string_view message) {
    throw std::runtime_error("text atlas JSON: " + std::string(message));
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Values come from at most four hex digits, so they never exceed 0xFFFF and three bytes always
// suffice; for example 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, unsigned value) {
    if (value <= 0x7F) {
        out += char(value);
    } else if (value <= 0x7FF) {
        out += char(0xC0 | (value >> 6));
        out += char(0x80 | (value & 0x3F));
    } else {
        out += char(0xE0 | (value >> 12));
        out += char(0x80 | ((value >> 6) & 0x3F));
        out += char(0x80 | (value & 0x3F));
    }
}

char peek(const JsonReader& reader) {
    // fail never returns, so every caller that peeks can rely on the reader not being at the end.
    if (reader.position >= reader.size) reader.fail("unexpected end", reader.size);
    return reader.data[reader.position];
}

// An optional minus sign and the longest run of digits and full stops, read as far
// as it forms a decimal number ("1.2.3" is 1.2; "-" and "." are 0).
double parseNumber(JsonReader& reader) {
    const std::size_t start = reader.position;
    // Reading data[position] unchecked relies on the caller: parseJsonValue only calls this after
    // peek saw '-' or a digit.
    if (reader.data[reader.position] == '-') ++reader.position;
    const std::size_t digits = reader.position;
    // The position moves past the whole run even where from_chars stops early, so the unread tail
    // of "1.2.3" is consumed. An 'e' ends the run, which leaves an exponent to be refused by the
    // caller's next check.
    while (reader.position < reader.size &&
           (isDigit(reader.data[reader.position]) || reader.data[reader.position] == '.')) {
        ++reader.position;
    }
    double value = 0;
    const std::errc error = std::from_chars(reader.data + start, reader.data + reader.position, value).ec;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity when the integer part has a
        // non-zero digit, else zero; requireInt saturates either.
        bool large = false;
        // Only digits before the first full stop decide: "1" followed by 400 zeros becomes
        // infinity, while an out-of-range value whose integer part is all zeros becomes zero.
        for (std::size_t i = digits; i < reader.position && reader.data[i] != '.'; ++i) {
            large = large || reader.data[i] != '0';
        }
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
        if (reader.data[start] == '-') value = -value;
    } else if (error != std::errc()) {
        value = 0;
    }
    return value;
}

void enter(const JsonReader& reader, int depth) {
    // Depth 0 is the outermost container, so 256 nested levels are accepted and the 257th fails.
    // The check runs before its bracket is consumed, so the offset points at that bracket.
    if (depth >= kMaxJsonDepth) {
        reader.fail("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels", reader.position);
    }
}

}  // namespace

void JsonReader::fail(std::string_view message, std::size_t at) const {
    throw std::runtime_error("text atlas JSON: " + std::string(message) + " at byte " + std::to_string(at));
}

void JsonReader::skipWhiteSpace() {
    while (position < size && isWhiteSpace(data[position])) ++position;
}

Json parseJsonValue(JsonReader& reader, int depth) {
    reader.skipWhiteSpace();
    const char c = peek(reader);
    if (c == '"') return Json{parseJsonString(reader)};
    if (c == '-' || isDigit(c)) return Json{parseNumber(reader)};
    if (c == '[') return parseJsonArray(reader, depth);
    if (c == '{') return parseJsonObject(reader, depth);
    reader.fail("a value of a kind the atlas file never holds", reader.position);
}

std::string parseJsonString(JsonReader& reader) {
    reader.skipWhiteSpace();
    if (peek(reader) != '"') reader.fail("expected '\"'", reader.position);
    ++reader.position;
    std::string text;
    for (;;) {
        // Bytes other than the quote and backslash are copied as they are, raw control characters
        // and UTF-8 sequences included.
        const char c = peek(reader);
        ++reader.position;
        if (c == '"') return text;
        if (c != '\\') {
            text += c;
            continue;
        }
        if (reader.position >= reader.size) reader.fail("unfinished escape", reader.size);
        const char escape = reader.data[reader.position++];
        if (escape == '"' || escape == '/' || escape == '\\') {
            text += escape;
        } else if (escape == 'u') {
            // Four bytes must remain before the loop reads them, so a short escape at the end
            // fails instead of reading past the input.
            if (reader.size - reader.position < 4) reader.fail("unfinished \\u escape", reader.position);
            // Hex digits up to the first byte that is not one; four bytes are consumed.
            unsigned value = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const int digit = hexDigit(reader.data[reader.position + i]);
                if (digit < 0) break;
                value = value * 16 + unsigned(digit);
            }
            reader.position += 4;
            appendUtf8(text, value);
        } else {
            reader.fail("an escape the atlas file never writes", reader.position);
        }
    }
}

Json parseJsonArray(JsonReader& reader, int depth) {
    enter(reader, depth);
    ++reader.position;  // [
    auto array = std::make_shared<JsonArray>();
    reader.skipWhiteSpace();
    if (peek(reader) == ']') {
        ++reader.position;
        return Json{std::move(array)};
    }
    for (;;) {
        // A trailing comma as in "[1,]" is refused, because after each ',' the loop asks for
        // another value and ']' is not one.
        array->push_back(parseJsonValue(reader, depth + 1));
        reader.skipWhiteSpace();
        const char c = peek(reader);
        if (c == ']') {
            ++reader.position;
            return Json{std::move(array)};
        }
        if (c != ',') reader.fail("expected ']'", reader.position);
        ++reader.position;
    }
}

Json parseJsonObject(JsonReader& reader, int depth) {
    enter(reader, depth);
    ++reader.position;  // {
    auto object = std::make_shared<JsonObject>();
    reader.skipWhiteSpace();
    if (peek(reader) == '}') {
        ++reader.position;
        return Json{std::move(object)};
    }
    for (;;) {
        // Members go in with operator[], so a repeated key keeps the value read last.
        std::string key = parseJsonString(reader);
        reader.skipWhiteSpace();
        if (peek(reader) != ':') reader.fail("expected ':'", reader.position);
        ++reader.position;
        (*object)[std::move(key)] = parseJsonValue(reader, depth + 1);
        reader.skipWhiteSpace();
        const char c = peek(reader);
        if (c == '}') {
            ++reader.position;
            return Json{std::move(object)};
        }
        if (c != ',') reader.fail("expected '}'", reader.position);
        ++reader.position;
    }
}

Json parseJsonDocument(std::size_t size, const char* data) {
    JsonReader reader{size, data, 0};
    // Empty or all-white-space input fails here, in peek, with "unexpected end" at byte 0.
    Json document = parseJsonValue(reader, 0);
    reader.skipWhiteSpace();
    if (reader.position < reader.size) reader.fail("text after the document", reader.position);
    return document;
}

const Json& requireMember(const JsonObject& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) checkFailure("no \"" + std::string(key) + "\"");
    return found->second;
}

const std::string& requireString(const Json& value, std::string_view name) {
    const auto* text = std::get_if<std::string>(&value.value);
    if (!text) checkFailure(std::string(name) + " is not a string");
    return *text;
}

const JsonArray& requireArray(const Json& value, std::string_view name) {
    const auto* array = std::get_if<std::shared_ptr<JsonArray>>(&value.value);
    if (!array) checkFailure(std::string(name) + " is not an array");
    // The reference points into the tree, so it is valid only while the Json that owns the array
    // lives.
    return **array;
}

std::int32_t requireInt(const Json& value, std::string_view name) {
    const auto* number = std::get_if<double>(&value.value);
    if (!number) checkFailure(std::string(name) + " is not a number");
    const double truncated = std::trunc(*number);
    // Truncation is toward zero, so 2.9 gives 2 and -2.9 gives -2; the infinities from parseNumber
    // saturate to the int32 limits.
    if (truncated >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (truncated <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(truncated);
}

}  // namespace chess::ui
