/*
 * Tests the text atlas's JSON reader. `parseJsonDocument` takes a byte count and a pointer and
 * returns a `Json` whose `value` holds a string, a double or a shared pointer to an object or
 * array; on bad input it throws `std::runtime_error` with a message that starts "text atlas JSON:
 * " and names a byte offset. The `require*` functions check a parsed value's kind and throw with
 * the caller's label. The helpers below give each test a failure as a plain string and unwrap the
 * shared pointers, so each test reads as one assertion per rule.
 */
#include "ui/text/atlas_json.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace chess::ui {
namespace {

// Gives the reader's message, or "parsed" when no `runtime_error` came, so success and each
// failure compare as one string; other exception types pass through to the test.
std::string parseError(const std::string& text) {
    try {
        parseJsonDocument(text.size(), text.data());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "parsed";
}

Json parse(const std::string& text) { return parseJsonDocument(text.size(), text.data()); }

// `std::get` throws `bad_variant_access` when the parsed value is of another kind, so a wrong kind
// ends the test with an exception instead of a bad dereference.
const JsonObject& object(const Json& json) { return *std::get<std::shared_ptr<JsonObject>>(json.value); }
const JsonArray& array(const Json& json) { return *std::get<std::shared_ptr<JsonArray>>(json.value); }

// Offsets count bytes from 0: in "[1, 2] x" the x is byte 7, and "  \n" ends at byte 3. Booleans,
// null, a leading '+' and an empty slot after a comma are all refused as kinds. In "{\"a\": 1e3}"
// the number stops before 'e' at byte 7, where '}' is then expected. The 300 brackets fail at byte
// 256, the first one past the limit.
TEST(AtlasJsonReader, RefusesMalformedDocumentsWithPositionedMessages) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "unexpected end at byte 0"},
        {"  \n", "unexpected end at byte 3"},
        {"[1, 2] x", "text after the document at byte 7"},
        {"[1,]", "a value of a kind the atlas file never holds at byte 3"},
        {"[1 2]", "expected ']' at byte 3"},
        {"[1,", "unexpected end at byte 3"},
        {"true", "a value of a kind the atlas file never holds at byte 0"},
        {"{\"a\": false}", "a value of a kind the atlas file never holds at byte 6"},
        {"[null]", "a value of a kind the atlas file never holds at byte 1"},
        {"{\"a\": 1e3}", "expected '}' at byte 7"},
        {"[1e3]", "expected ']' at byte 2"},
        {"+1", "a value of a kind the atlas file never holds at byte 0"},
        {"{1: 2}", "expected '\"' at byte 1"},
        {"{\"a\": 1,}", "expected '\"' at byte 8"},
        {"{\"a\" 1}", "expected ':' at byte 5"},
        {"{\"a\": 1 \"b\": 2}", "expected '}' at byte 8"},
        {"\"abc", "unexpected end at byte 4"},
        {"\"a\\", "unfinished escape at byte 3"},
        {"\"a\\u12", "unfinished \\u escape at byte 4"},
        {"\"a\\nb\"", "an escape the atlas file never writes at byte 4"},
        {"\"\\t\"", "an escape the atlas file never writes at byte 3"},
        {std::string(300, '['), "nesting deeper than 256 levels at byte 256"},
    };
    // The streamed text names the failing input in the test output.
    for (const Case& c : cases) {
        EXPECT_EQ(parseError(c.text), "text atlas JSON: " + c.message) << c.text;
    }
}

// Exactly `kMaxJsonDepth` levels parse; the case above shows that one more level fails.
TEST(AtlasJsonReader, AcceptsNestingUpToTheLimit) {
    const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_EQ(parseError(deepest), "parsed");
}

TEST(AtlasJsonReader, ReadsTextsByteForByteWithTheirEscapes) {
    const Json json = parse(
        "[\"tab\there \xC3\xA9\", \"\\\" \\/ \\\\\", \"\\u00e9\\u20AC\\u0041\", \"\\uD83D\\uDE00\", "
        "\"\\u00zz\"]");
    const JsonArray& texts = array(json);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(std::get<std::string>(texts[0].value), "tab\there \xC3\xA9");
    EXPECT_EQ(std::get<std::string>(texts[1].value), "\" / \\");
    EXPECT_EQ(std::get<std::string>(texts[2].value),
              "\xC3\xA9\xE2\x82\xAC"
              "A");
    // Each half of a surrogate pair is encoded on its own.
    EXPECT_EQ(std::get<std::string>(texts[3].value), "\xED\xA0\xBD\xED\xB8\x80");
    // Hex reading stops at the first byte that is not a digit, and all four bytes go.
    EXPECT_EQ(std::get<std::string>(texts[4].value), std::string(1, '\0'));
}

// Each element takes the value of its longest decimal prefix, and an element with no digits counts
// as 0: "1.2.3" gives 1.2, "-" and "-." give 0, "007" gives 7, and "-3." gives -3.
TEST(AtlasJsonReader, ReadsNumbersAsTheLongestDecimalPrefix) {
    const Json json = parse("[12.9, -0.5, 1.2.3, -, -., 007, -3.]");
    const JsonArray& numbers = array(json);
    const double expected[] = {12.9, -0.5, 1.2, 0, 0, 7, -3};
    ASSERT_EQ(numbers.size(), std::size(expected));
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(std::get<double>(numbers[i].value), expected[i]) << i;
}

// The repeated key does not add a member, so two remain, and the later value replaces the earlier
// one.
TEST(AtlasJsonReader, RepeatedKeysKeepTheLastValue) {
    const Json json = parse("{\"a\": 1, \"b\": [], \"a\": \"two\"}");
    const JsonObject& members = object(json);
    EXPECT_EQ(members.size(), 2u);
    EXPECT_EQ(requireString(requireMember(members, "a"), "a"), "two");
}

// Truncation goes toward zero (-7.99 gives -7, -0.5 gives 0), and values out of the int32 range
// clamp to its ends: 2147483647.5, 99999999999 and the 400 nines give INT32_MAX, and their
// negatives give INT32_MIN. The tiny fraction gives 0.
TEST(AtlasJsonReader, RequireIntTruncatesTowardZeroAndSaturates) {
    const Json json = parse("[12.9, -0.5, -7.99, 2147483647.5, 99999999999, -99999999999, " + std::string(400, '9') +
                            ", -" + std::string(400, '9') + ", 0." + std::string(400, '0') + "1]");
    const JsonArray& numbers = array(json);
    const std::int32_t expected[] = {12, 0, -7, 2147483647, 2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1,
                                     0};
    ASSERT_EQ(numbers.size(), std::size(expected));
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(requireInt(numbers[i], "n"), expected[i]) << i;
}

TEST(AtlasJsonReader, RequireNamesTheValueOfTheWrongKind) {
    const Json text = parse("\"x\"");
    const Json number = parse("1");
    const JsonObject empty;
    // Runs the call and gives its message, or "accepted" when it threw nothing.
    auto message = [](auto call) {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    // Each message names the label the caller passed, not anything in the document;
    // `requireMember` quotes the key it looked for.
    EXPECT_EQ(message([&] { requireInt(text, "emPx"); }), "text atlas JSON: emPx is not a number");
    EXPECT_EQ(message([&] { requireString(number, "copyright"); }), "text atlas JSON: copyright is not a string");
    EXPECT_EQ(message([&] { requireArray(number, "a glyph"); }), "text atlas JSON: a glyph is not an array");
    EXPECT_EQ(message([&] { requireMember(empty, "size"); }), "text atlas JSON: no \"size\"");
}

}  // namespace
}  // namespace chess::ui
