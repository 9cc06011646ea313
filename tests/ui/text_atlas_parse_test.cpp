/*
 * Checks how text atlas JSON is parsed and refused. Each refusal case edits one spot of the small
 * test atlas by replacing text and expects the parser's runtime_error message, which always starts
 * with "text atlas JSON: ". The remaining tests cover the stored metrics, glyph lookup with the
 * fallback kept apart from the glyph list, directional kerning, truncation of numbers, later
 * entries winning, and how advances add up.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/ui/small_atlas.h"
#include "ui/text/text_atlas.h"

namespace chess::ui {
namespace {

using testing::smallAtlas;
using testing::smallAtlasJson;

// The JSON with the first occurrence of `from` replaced by `to`.
std::string edited(const std::string& from, const std::string& to, std::string json = smallAtlasJson()) {
    // If `from` is not found, the expectation fails and names it, and the JSON comes back unedited
    // so the case still runs.
    const auto at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) json.replace(at, from.size(), to);
    return json;
}

// Returns the parser's message, or "accepted" when nothing is thrown; an exception of any other
// type escapes and fails the test.
std::string checkError(const std::string& json) {
    try {
        parseTextAtlas(json.size(), json.data());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

// A case whose `from` is the whole document replaces all of it. The byte offsets in the messages
// depend on the exact text of smallAtlasJson: in "[1, 2] x", "[1, 2]" fills bytes 0 to 5 and the x
// sits at byte 7. Reformatting that JSON changes the expected messages.
TEST(TextAtlasCheck, RefusesBadAtlasesWithTheirMessage) {
    // The fields are codePoint, advance, x, y, w, h, xoff, yoff, in the order the Glyph test below
    // reads them. The atlas is 64 square, so x 60 with w 10 ends at 70 and falls outside.
    // 2147483647 + 2147483647 would wrap in 32 bits, so the sum must still be refused. A code
    // point of -1 is printed as U+FFFFFFFF. In the ["a", "b", ...] glyph the code point is
    // reported first, and the kerning cases show adjust is checked before second.
    const std::string glyphA = "[97, 10, 8, 0, 10, 10, 0, -8]";
    struct Case {
        std::string from, to, message;
    } cases[] = {
        {smallAtlasJson(), "[1, 2]", "the document is not an object"},
        {smallAtlasJson(), "[1, 2] x", "text after the document at byte 7"},
        {"atlas 1", "atlas 2", "not a \"zirn-chess text atlas 1\" file"},
        {"\"format\": \"zirn-chess text atlas 1\"", "\"format\": 1", "format is not a string"},
        {"\"emPx\": 10,", "", "no \"emPx\""},
        {"\"distanceScale\": 64", "\"distanceScale\": \"64\"", "distanceScale is not a number"},
        {"\"license\": \"none\"", "\"license\": [1]", "license is not a string"},
        {"\"license\": \"none\"", "\"license\": \"\\n\"", "an escape the atlas file never writes at byte 221"},
        {"\"ascender\": 8", "\"ascender\": true", "a value of a kind the atlas file never holds at byte 73"},
        {"\"size\": 64", "\"size\": 0.5", "unitsPerEm, emPx and size must be positive"},
        {"\"unitsPerEm\": 10", "\"unitsPerEm\": -3", "unitsPerEm, emPx and size must be positive"},
        {"\"fallback\": 65533", "\"fallback\": \"?\"", "fallback is not a number"},
        {"\"glyphs\": [", "\"glyphs\": 5, \"x\": [", "glyphs is not an array"},
        {glyphA, "{}", "a glyph is not an array"},
        {glyphA, "[97, 10, 8, 0, 10, 10, 0]", "a glyph has 7 fields, not 8"},
        {glyphA, "[97, 10, \"8\", 0, 10, 10, 0, -8]", "x is not a number"},
        {glyphA, "[\"a\", \"b\", 8, 0, 10, 10, 0, -8]", "a code point is not a number"},
        {glyphA, "[97, 10, 60, 0, 10, 10, 0, -8]", "the cell of U+0061 is outside the atlas"},
        {glyphA, "[97, 10, 0, 60, 10, 10, 0, -8]", "the cell of U+0061 is outside the atlas"},
        {glyphA, "[97, 10, -1, 0, 10, 10, 0, -8]", "the cell of U+0061 is outside the atlas"},
        // Sizes are not negative, and sums do not wrap around.
        {glyphA, "[97, 10, 8, 0, -5, 10, 0, -8]", "the cell of U+0061 is outside the atlas"},
        {glyphA, "[97, 10, 8, 0, 10, -5, 0, -8]", "the cell of U+0061 is outside the atlas"},
        {glyphA, "[97, 10, 2147483647, 0, 2147483647, 10, 0, -8]", "the cell of U+0061 is outside the atlas"},
        {glyphA, "[128512, 10, 60, 0, 10, 10, 0, -8]", "the cell of U+1F600 is outside the atlas"},
        {glyphA, "[-1, 10, 60, 0, 10, 10, 0, -8]", "the cell of U+FFFFFFFF is outside the atlas"},
        {"[65533, 7,", "[65532, 7,", "no fallback glyph"},
        {"\"kerning\": [[97, 98, -2],", "\"kerning\": [[97, 98],", "a kerning pair has 2 fields"},
        {"\"kerning\": [[97, 98, -2],", "\"kerning\": [[\"a\", \"b\", \"c\"],", "adjust is not a number"},
        {"\"kerning\": [[97, 98, -2],", "\"kerning\": [[\"a\", \"b\", 1],", "second is not a number"},
        {"\"kerning\": [[97, 98, -2],", "\"kerning\": [1,", "a kerning pair is not an array"},
        {"\"kerning\": [[97, 98, -2], [97, 32, -1], [32, 98, -1]]", "\"kerning\": {}", "kerning is not an array"},
        {"\"kerning\": [[97, 98, -2], [97, 32, -1], [32, 98, -1]]", "\"kernings\": []", "no \"kerning\""},
    };
    // `<< c.to` names the replacement of the case that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(checkError(edited(c.from, c.to)), "text atlas JSON: " + c.message) << c.to;
    }
}

// With no glyphs the fallback check fails before kerning is read, so the string in "kerning" is
// never reported.
TEST(TextAtlasCheck, EmptyGlyphListHasNoFallbackAndKerningIsNotLookedAt) {
    const std::string json = R"({"format": "zirn-chess text atlas 1", "unitsPerEm": 1, "ascender": 0,
        "descender": 0, "emPx": 1, "spreadPx": 0, "onEdge": 0, "distanceScale": 0, "size": 1,
        "copyright": "", "license": "", "fallback": 0, "glyphs": [], "kerning": "not looked at"})";
    EXPECT_EQ(checkError(json), "text atlas JSON: no fallback glyph");
}

TEST(TextAtlasCheck, StoresMetricsGlyphsAndKerning) {
    const TextAtlas atlas = smallAtlas();
    EXPECT_EQ(atlas.unitsPerEm, 10);
    EXPECT_EQ(atlas.ascender, 8);
    EXPECT_EQ(atlas.descender, -2);
    EXPECT_EQ(atlas.emPx, 10);
    EXPECT_EQ(atlas.spreadPx, 2);
    EXPECT_EQ(atlas.onEdge, 128);
    EXPECT_EQ(atlas.distanceScale, 64);
    EXPECT_EQ(atlas.size, 64);
    EXPECT_EQ(atlas.copyright, "made for the tests");
    EXPECT_EQ(atlas.license, "none");
    EXPECT_EQ(atlas.fallback.codePoint, 0xFFFD);
    EXPECT_EQ(atlas.fallback.advance, 7);
    // There are four glyphs besides the fallback. glyph() searches only this list, which is why
    // 0xFFFD gives nullptr.
    ASSERT_EQ(atlas.glyphs.size(), 4u);  // the fallback is held apart
    EXPECT_EQ(atlas.glyph(0xFFFD), nullptr);
    ASSERT_NE(atlas.glyph('b'), nullptr);
    const Glyph& b = *atlas.glyph('b');
    EXPECT_EQ((std::vector<int>{b.codePoint, b.advance, b.x, b.y, b.w, b.h, b.xoff, b.yoff}),
              (std::vector<int>{98, 10, 20, 0, 10, 12, 0, -10}));
    EXPECT_EQ(atlas.glyph('z'), nullptr);
    EXPECT_EQ(atlas.kerning('a', 'b'), -2);
    // Kerning is looked up by ordered pair: only ('a','b') is listed, so ('b','a') is 0.
    EXPECT_EQ(atlas.kerning('b', 'a'), 0);
    EXPECT_EQ(atlas.kerningPairs.size(), 3u);
    // Parsing the JSON alone fills no pixels.
    EXPECT_TRUE(atlas.image.pixels.empty());
}

TEST(TextAtlasCheck, NumbersAreTruncatedAndLaterEntriesWin) {
    // 64.9 is truncated to 64, not rounded. An unknown key is skipped whatever its value holds.
    std::string json = edited("\"size\": 64", "\"size\": 64.9, \"unknown\": [{}, \"ignored\"]");
    // The pair (97, 98) now appears twice and the later 3 wins; 1.7 is truncated to 1.
    // kerningPairs grows only by the new pair (98, 97): from 3 to 4, not 5.
    json = edited("[[97, 98, -2],", "[[97, 98, -2], [97, 98, 3], [98, 97, 1.7],", json);
    // Replaces the glyph for code point 87 with a second 'a' of advance 12. The list keeps both
    // 'a' entries and stays at 4, and lookup returns the later one.
    json = edited("[87, 20,", "[97, 12,", json);
    const TextAtlas atlas = parseTextAtlas(json.size(), json.data());
    EXPECT_EQ(atlas.size, 64);
    EXPECT_EQ(atlas.glyphs.size(), 4u);  // 'a' twice: both kept, the second found
    EXPECT_EQ(atlas.glyph('a')->advance, 12);
    EXPECT_EQ(atlas.kerning('a', 'b'), 3);
    EXPECT_EQ(atlas.kerning('b', 'a'), 1);
    EXPECT_EQ(atlas.kerningPairs.size(), 4u);
}

// Bounds allow x + w and y + h to equal the atlas size, so a zero-size cell at 64, 64 passes.
TEST(TextAtlasCheck, AnEmptyCellMayStartAtTheEdge) {
    const std::string json = edited("[32, 5, 0, 0, 0, 0, 0, 0]", "[32, 5, 64, 64, 0, 0, 0, 0]");
    EXPECT_EQ(checkError(json), "accepted");
}

// advance(count, text, kerning) sums the first `count` advances. The é is not in the atlas and
// counts the fallback's 7. With kerning off, two glyphs give 20; with it on, the "ab" pair takes
// off 2, giving 18.
TEST(TextAtlasCheck, AdvanceSumsGlyphsFallbacksAndKerning) {
    const TextAtlas atlas = smallAtlas();
    const std::u32string text = U"ab\u00e9 b";
    EXPECT_EQ(atlas.advance(0, text.data(), true), 0);
    EXPECT_EQ(atlas.advance(2, text.data(), false), 20);
    EXPECT_EQ(atlas.advance(2, text.data(), true), 18);
    // a b é(fallback 7) space b, with "ab" -2 and " b" -1.
    EXPECT_EQ(atlas.advance(text.size(), text.data(), true), 10 + 10 + 7 + 5 + 10 - 2 - 1);
}

}  // namespace
}  // namespace chess::ui
