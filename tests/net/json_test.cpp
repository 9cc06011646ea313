/*
 * Tests the JSON reader's three entry points for objects, arrays of objects and arrays of strings,
 * then the typed field accessors and quoteJson. outcome reduces any parse to one string, so a
 * single table can hold both accepted documents and the exact error text with its byte offset. The
 * reader keeps each field as a kind plus a text: strings decoded, while numbers, literals and
 * nested values keep their source text, which the accessor tests then interpret.
 */
#include "net/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "net/json_fields.h"

namespace chess::net {
namespace {

enum class Document { Object, ObjectArray, StringArray };

// The error text of one document, or "ok".
std::string outcome(Document document, std::string_view text) {
    // The error starts as "untouched", so a parse that succeeds but still writes an error text is
    // caught.
    std::string error = "untouched";
    bool ok = false;
    switch (document) {
        case Document::Object: ok = parseJsonObject(text, &error).has_value(); break;
        case Document::ObjectArray: ok = parseJsonObjectArray(text, &error).has_value(); break;
        case Document::StringArray: ok = parseJsonStringArray(text, &error).has_value(); break;
    }
    if (ok) return error == "untouched" ? "ok" : "ok but the error was written";
    return error;
}

std::string nestedArrays(int count, const std::string& inner) {
    // Wraps inner in count pairs of brackets as the value of key a; count 2 with inner "1" gives
    // {"a":[[1]]}.
    return "{\"a\":" + std::string(count, '[') + inner + std::string(count, ']') + "}";
}

// An offset is the byte position where the reader stopped: in {"a" 1} it is 5, the 1 where ':' was
// expected. A leading byte order mark is not skipped, and nestedArrays(33, "1") fails at 38, the
// five bytes of {"a": plus 33 brackets, which is where the element inside the deepest array
// starts.
TEST(NetworkJson, EveryFailureHasItsTextAndOffset) {
    using D = Document;
    const struct {
        Document document;
        std::string text;
        std::string message;
    } cases[] = {
        {D::Object, "", "expected '{' at offset 0"},
        {D::Object, "   ", "expected '{' at offset 3"},
        {D::Object, "\xEF\xBB\xBF{}", "expected '{' at offset 0"},
        {D::Object, "{\"a\":[1}", "expected ']' at offset 7"},
        {D::Object, "{\"a\":1 \"b\":2}", "expected '}' at offset 7"},
        {D::Object, "{\"a\" 1}", "expected ':' at offset 5"},
        {D::Object, "{\"a\":1,}", "expected '\"' at offset 7"},
        {D::Object, "{1:2}", "expected '\"' at offset 1"},
        {D::ObjectArray, "{}", "expected '[' at offset 0"},
        {D::Object, "{\"a\":", "expected a value at offset 5"},
        {D::Object, "{\"a\":  ", "expected a value at offset 7"},
        {D::ObjectArray, "[1]", "expected an object at offset 1"},
        {D::ObjectArray, "[", "expected an object at offset 1"},
        {D::ObjectArray, "[{},]", "expected an object at offset 4"},
        {D::ObjectArray, "[{}", "expected ']' at offset 3"},
        {D::StringArray, "[\"a\",1]", "expected a string at offset 5"},
        {D::StringArray, "[\"a\"", "expected ']' at offset 4"},
        {D::Object, "{} x", "trailing text at offset 3"},
        {D::ObjectArray, "[] x", "trailing text at offset 3"},
        {D::StringArray, "[\"a\"]]", "trailing text at offset 5"},
        {D::Object, nestedArrays(33, "1"), "nested too deep at offset 38"},
        {D::Object, "{\"a\":\"x", "unterminated string at offset 7"},
        {D::Object, "{\"a\":\"\t\"}", "control character in string at offset 7"},
        {D::Object, "{\"a\":\"\\", "unterminated escape at offset 7"},
        {D::Object, "{\"a\":\"\\x\"}", "bad escape at offset 8"},
        {D::Object, "{\"a\":\"\\u12", "short \\u escape at offset 8"},
        {D::Object, "{\"a\":\"\\u12\"}", "bad \\u escape at offset 11"},
        {D::Object, "{\"a\":\"\\uD83D\\u00", "short \\u escape at offset 14"},
        {D::Object, "{\"a\":\"\\uD83D\\u00G0\"}", "bad \\u escape at offset 17"},
        {D::Object, "{\"a\":\"\\uD800\\x\"}", "bad escape at offset 14"},
        {D::Object, "{\"a\":tru}", "bad literal at offset 5"},
        {D::Object, "{\"a\":fals}", "bad literal at offset 5"},
        {D::Object, "{\"a\":nul}", "bad literal at offset 5"},
        {D::Object, "{\"a\":truex}", "expected '}' at offset 9"},
        {D::Object, "{\"a\":}", "bad number at offset 5"},
        {D::Object, "{\"a\":[1,]}", "bad number at offset 8"},
        {D::Object, "{\"a\":-}", "bad number at offset 6"},
        {D::Object, "{\"a\":-", "bad number at offset 6"},
        {D::Object, "{\"a\":+1}", "bad number at offset 5"},
        {D::Object, "{\"a\":.5}", "bad number at offset 5"},
        {D::Object, "{\"a\":01}", "leading zero at offset 7"},
        {D::Object, "{\"a\":-012}", "leading zero at offset 9"},
        {D::Object, "{\"a\":1.}", "bad fraction at offset 7"},
        {D::Object, "{\"a\":1.e5}", "bad fraction at offset 7"},
        {D::Object, "{\"a\":1e}", "bad exponent at offset 7"},
        {D::Object, "{\"a\":1e+}", "bad exponent at offset 8"},
        {D::Object, "{\"a\":1E-", "bad exponent at offset 8"},
        // The first failure is the one reported.
        {D::Object, "{\"a\":[{\"b\":01}, x]}", "leading zero at offset 13"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.document, c.text), c.message) << c.text;
}

// The 33 empty arrays pass while 33 holding an element fail, so the depth limit applies only when
// a value inside is parsed; bytes that are never valid UTF-8, such as 0xFF, are taken unchanged.
TEST(NetworkJson, AcceptedDocuments) {
    using D = Document;
    const struct {
        Document document;
        std::string text;
    } cases[] = {
        {D::Object, "{}"},
        {D::Object, " \t\r\n{ \n } \r\n"},
        {D::Object, nestedArrays(33, "")},  // an empty container parses no element
        {D::Object, nestedArrays(32, "1")},
        {D::Object, "{\"a\":[{\"b\":[\"x\",{}]}],\"c\":{\"d\":null}}"},
        {D::ObjectArray, "[]"},
        {D::ObjectArray, " [ { } , {\"a\":1} ] "},
        {D::StringArray, "[\"a\", \"\\u00e9\"]"},
        {D::Object, "{\"a\":\"\x7F\xC3\xA9\xFF\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.document, c.text), "ok") << c.text;
}

TEST(NetworkJson, FieldsKeepKindAndText) {
    const auto object = parseJsonObject(
        "{\"s\":\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0000\\u00e9\\u20AC\\uD83D\\uDE00\", \"n1\":0, \"n2\":-0, \"n3\":0.5, "
        "\"n4\":1E-7, \"n5\":-12.50e+003, \"t\":true, \"f\":false, \"z\":null, "
        "\"arr\":[1, {\"x\" : [ ]} ,\"y\"], \"obj\":{ \"k\": \"v\" }, \"\\u0061b\":1}",
        nullptr);
    ASSERT_TRUE(object);
    const auto field = [&](const char* key) { return object->at(key); };
    EXPECT_EQ(field("s").kind, JsonKind::String);
    EXPECT_EQ(field("s").text, std::string("a\"\\/\b\f\n\r\t\0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 19));
    for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
             {"n1", "0"}, {"n2", "-0"}, {"n3", "0.5"}, {"n4", "1E-7"}, {"n5", "-12.50e+003"}}) {
        EXPECT_EQ(field(key.c_str()).kind, JsonKind::Number);
        EXPECT_EQ(field(key.c_str()).text, text);
    }
    EXPECT_EQ(field("t").kind, JsonKind::Bool);
    EXPECT_EQ(field("t").text, "true");
    EXPECT_EQ(field("f").text, "false");
    EXPECT_EQ(field("z").kind, JsonKind::Null);
    EXPECT_EQ(field("z").text, "");
    EXPECT_EQ(field("arr").kind, JsonKind::Nested);
    // Nested values keep their source text exactly, inner spaces included.
    EXPECT_EQ(field("arr").text, "[1, {\"x\" : [ ]} ,\"y\"]");
    EXPECT_EQ(field("obj").text, "{ \"k\": \"v\" }");
    EXPECT_EQ(field("ab").text, "1");  // a key is its decoded text
}

// RFC 8259 leaves an escaped surrogate without its other half to the reader: it reads as
// U+FFFD, and what follows it is read on its own.
TEST(NetworkJson, UnpairedSurrogateEscapesReadAsTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string escaped;
        std::string text;
    } cases[] = {
        {"\\uD800", replacement},                                     // high alone
        {"\\ud800x", replacement + "x"},                              // high before a plain byte
        {"\\uDC00", replacement},                                     // low alone
        {"\\uD800\\u0041", replacement + "A"},                        // high, then an escape that is no low
        {"\\uDE00\\uD83D", replacement + replacement},                // low before high is no pair
        {"\\uD800\\uD83D\\uDE00", replacement + "\xF0\x9F\x98\x80"},  // the second high pairs
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},                       // a pair is unchanged
        {"\\udbff\\udfff", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // Each sequence is used both as the key and, after an "a", as the value, so keys and
        // values must decode alike.
        const std::string document = "{\"" + c.escaped + "\":\"a" + c.escaped + "\"}";
        const auto object = parseJsonObject(document, nullptr);
        ASSERT_TRUE(object) << document;
        ASSERT_EQ(object->size(), 1u) << document;
        EXPECT_EQ(object->begin()->first, c.text) << document;
        EXPECT_EQ(object->begin()->second.text, "a" + c.text) << document;
    }
}

TEST(NetworkJson, LastOfTwoEqualKeysWins) {
    // Duplicate keys leave one entry holding the later value, and its kind changes with it.
    const auto object = parseJsonObject("{\"a\":1,\"a\":\"x\"}", nullptr);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->size(), 1u);
    EXPECT_EQ(object->at("a").kind, JsonKind::String);
    EXPECT_EQ(object->at("a").text, "x");
}

TEST(NetworkJson, Accessors) {
    const auto object = parseJsonObject(
        "{\"i\":42, \"min\":-9223372036854775808, \"max\":9223372036854775807, \"over\":9223372036854775808, "
        "\"under\":-9223372036854775809, \"neg\":-3, \"zero\":-0, \"frac\":1.0, \"exp\":1e3, \"str\":\"42\", "
        "\"b\":true, \"bs\":\"true\", \"n\":null, \"w\":\"white\", \"k\":\"black\", \"W\":\"White\", "
        "\"objs\":[{\"a\":1},{}], \"strs\":[\"a\"], \"mixed\":[{}, 1], \"one\":{\"a\":1}}",
        nullptr);
    ASSERT_TRUE(object);
    const auto& o = *object;
    EXPECT_EQ(jsonInt(o, "i"), 42);
    // The int64 limits read exactly, while the values one past them on each side give nullopt, as
    // do fractions, exponents, strings, booleans, null and missing keys; -0 reads as 0.
    EXPECT_EQ(jsonInt(o, "min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(jsonInt(o, "max"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(jsonInt(o, "zero"), 0);
    for (const char* key : {"over", "under", "frac", "exp", "str", "b", "n", "missing"})
        EXPECT_EQ(jsonInt(o, key), std::nullopt) << key;
    // jsonCount gives 0 for a negative, missing or out-of-range value instead of nullopt.
    EXPECT_EQ(jsonCount(o, "i"), 42);
    EXPECT_EQ(jsonCount(o, "neg"), 0);
    EXPECT_EQ(jsonCount(o, "missing"), 0);
    EXPECT_EQ(jsonCount(o, "over"), 0);
    EXPECT_EQ(jsonString(o, "str"), "42");
    EXPECT_EQ(jsonString(o, "i"), std::nullopt);
    // jsonText gives the text of a number or a string, and an empty string for any other kind or a
    // missing key.
    EXPECT_EQ(jsonText(o, "i"), "42");
    EXPECT_EQ(jsonText(o, "frac"), "1.0");
    EXPECT_EQ(jsonText(o, "str"), "42");
    for (const char* key : {"b", "n", "objs", "missing"}) EXPECT_EQ(jsonText(o, key), "") << key;
    EXPECT_EQ(jsonBool(o, "b"), true);
    EXPECT_EQ(jsonBool(o, "bs"), std::nullopt);
    // Only the exact lower-case names are accepted, so "White" gives nullopt.
    EXPECT_EQ(jsonColor(o, "w"), rules::Color::White);
    EXPECT_EQ(jsonColor(o, "k"), rules::Color::Black);
    EXPECT_EQ(jsonColor(o, "W"), std::nullopt);
    const auto objects = jsonObjects(o, "objs");
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->size(), 2u);
    EXPECT_EQ(jsonInt(objects->front(), "a"), 1);
    // jsonObjects needs an array whose elements are all objects; an array of strings, a mixed
    // array, a single object, a string or a missing key gives nullopt.
    for (const char* key : {"strs", "mixed", "one", "str", "missing"})
        EXPECT_EQ(jsonObjects(o, key), std::nullopt) << key;
}

TEST(NetworkJson, QuoteEscapesOnlyQuoteBackslashAndControlBytes) {
    EXPECT_EQ(quoteJson(""), "\"\"");
    EXPECT_EQ(quoteJson("a\"b\\c\nd\te/f\x7F\xC3\xA9"), "\"a\\\"b\\\\c\\u000ad\\u0009e/f\x7F\xC3\xA9\"");
    EXPECT_EQ(quoteJson(std::string("\0\x1F", 2)), "\"\\u0000\\u001f\"");
    // What it writes reads back unchanged.
    std::string all;
    // Every byte value from 0 to 255 goes through quoteJson and back through the reader, and must
    // come out unchanged.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const auto object = parseJsonObject("{\"k\":" + quoteJson(all) + "}", nullptr);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->at("k").text, all);
}

}  // namespace
}  // namespace chess::net
