#include "ui/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/small_atlas.h"

namespace chess::ui {
namespace {

using testing::smallAtlas;

// At pixel size 10 the small atlas has one font unit per pixel.
constexpr float kPx = 10;
constexpr float kLineHeight = 12.5f;

TextLayout layOut(const TextAtlas& atlas, const std::string& text, float maxWidth, bool kerning = true) {
    return layOutText(atlas, text.size(), text.data(), {kLineFactor, kerning}, kPx, maxWidth);
}

std::vector<std::u32string> lineTexts(const TextLayout& layout) {
    std::vector<std::u32string> texts;
    for (const TextLine& line : layout.lines) texts.push_back(line.text);
    return texts;
}

std::vector<float> lineWidths(const TextLayout& layout) {
    std::vector<float> widths;
    for (const TextLine& line : layout.lines) widths.push_back(line.width);
    return widths;
}

TEST(Utf8Decoding, FollowsTheReplacementRules) {
    struct Case {
        std::string bytes;
        std::u32string codePoints;
    } cases[] = {
        {"", U""},
        {"a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80", U"a\u00e9\u2026\U0001F600"},
        {"\xE2\x82", U"\uFFFD"},  // cut short at the end
        {"\xE2\x41", U"\uFFFD"},  // cut short: decoding stops
        {"\xE2\x41\x42",
         U"\uFFFD"
         U"AB"},  // fails at 41, resumes behind E2
        {"\xE2\x82\x41",
         U"\uFFFD\uFFFD"
         U"A"},                                                  // 82 is no first byte
        {std::string("\xC0\x80", 2), std::u32string(1, U'\0')},  // overlong forms pass
        {"\xED\xA0\x80", U"\xD800"},                             // so do surrogates
        {"\xF7\xBF\xBF\xBF", U"\x1FFFFF"},                       // and values above U+10FFFF
        {"\x80x\xF8y", U"\uFFFDx\uFFFDy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes.size(), c.bytes.data()), c.codePoints) << c.bytes;
    }
}

TEST(TextLayout, BreaksAtLineFeedsAndKeepsEmptySegments) {
    const TextAtlas atlas = smallAtlas();
    struct Case {
        std::string text;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"", {U""}},
        {"a\n", {U"a", U""}},
        {"\n\nab", {U"", U"", U"ab"}},
        {"a\r\nb", {U"a\r", U"b"}},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layOut(atlas, c.text, 0);
        EXPECT_EQ(lineTexts(layout), c.lines) << c.text;
        EXPECT_FLOAT_EQ(layout.height, float(c.lines.size()) * kLineHeight) << c.text;
    }
    const TextLayout empty = layOut(atlas, "", 0);
    EXPECT_EQ(empty.width, 0);
    EXPECT_TRUE(empty.glyphs.empty());
    EXPECT_EQ(empty.missing, 0);
}

TEST(TextLayout, LeadingSpacesVanishWhileInnerAndTrailingOnesCount) {
    const TextAtlas atlas = smallAtlas();
    struct Case {
        std::string text;
        std::u32string line;
        float width;
    } cases[] = {
        {"  ab", U"ab", 18},    // a 10 + b 10, "ab" kerns -2
        {"a  b", U"a  b", 28},  // 10 - 1 + 5 + 5 - 1 + 10
        {"ab ", U"ab ", 23},
        {"ab\n  b ", U"b ", 15},  // the second segment starts afresh
    };
    for (const Case& c : cases) {
        const TextLayout layout = layOut(atlas, c.text, 100);
        EXPECT_EQ(layout.lines.back().text, c.line) << c.text;
        EXPECT_FLOAT_EQ(layout.lines.back().width, c.width) << c.text;
    }
    // Inner spaces move the next word: b's pen is behind both spaces and both kerns.
    const TextLayout spaced = layOut(atlas, "a  b", 0);
    ASSERT_EQ(spaced.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(spaced.glyphs[1].x, 18);
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
    const TextAtlas atlas = smallAtlas();
    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::u32string> lines;
        std::vector<float> widths;
    } cases[] = {
        {"ab ab", 41, {U"ab ab"}, {41}},              // exactly the width: fits
        {"ab ab", 40.99f, {U"ab", U"ab"}, {18, 18}},  // over by a little: wraps
        {"ab ab ab", 0, {U"ab ab ab"}, {64}},         // no wrapping at 0
        {"ab ab ab", -5, {U"ab ab ab"}, {64}},
        {"WWW a", 30, {U"WWW", U"a"}, {60, 10}},    // a long word stands alone
        {"ab  ab", 23, {U"ab ", U"ab"}, {23, 18}},  // one space still fits
        {"ab  ab", 22, {U"ab", U"ab"}, {18, 18}},   // or the word stands alone
        {"a b", 23, {U"a b"}, {23}},                // kerning around the space counts
        {"a b", 22.9f, {U"a", U"b"}, {10, 10}},
        {"ab\nab ab", 20, {U"ab", U"ab", U"ab"}, {18, 18, 18}},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layOut(atlas, c.text, c.maxWidth);
        EXPECT_EQ(lineTexts(layout), c.lines) << c.text << " in " << c.maxWidth;
        EXPECT_EQ(lineWidths(layout), c.widths) << c.text << " in " << c.maxWidth;
    }
    const TextLayout wide = layOut(atlas, "WWW a", 30);
    EXPECT_FLOAT_EQ(wide.width, 60);
    // Without kerning "a b" is 25 wide and no longer fits 23.
    EXPECT_EQ(lineTexts(layOut(atlas, "a b", 23, false)), (std::vector<std::u32string>{U"a", U"b"}));
}

TEST(TextLayout, PlacesGlyphsOnCentredBaselines) {
    const TextAtlas atlas = smallAtlas();
    const TextLayout layout = layOut(atlas, "ab\n b", 0);
    EXPECT_FLOAT_EQ(layout.px, kPx);
    EXPECT_FLOAT_EQ(layout.lineHeight, kLineHeight);
    // The 10-unit extent is centred in the 12.5 line box; the baseline is 8 below its top.
    const float baseline = (kLineHeight - 10) * 0.5f + 8;
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_EQ(layout.glyphs[0].glyph, atlas.glyph('a'));
    EXPECT_FLOAT_EQ(layout.glyphs[0].x, 0);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y, baseline);
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 8);  // a's advance with the "ab" kern
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 0);  // the leading space vanished
    EXPECT_FLOAT_EQ(layout.glyphs[2].y, baseline + kLineHeight);
    EXPECT_FLOAT_EQ(layout.width, 18);

    const TextLayout doubled = layOutText(atlas, 2, "ab", {1.0f, false}, 20, 0);
    EXPECT_FLOAT_EQ(doubled.lineHeight, 20);
    EXPECT_FLOAT_EQ(doubled.glyphs[1].x, 20);
    EXPECT_FLOAT_EQ(doubled.glyphs[0].y, (20 - 20) * 0.5f + 16);
}

TEST(TextLayout, CountsCodePointsWithoutGlyphs) {
    const TextAtlas atlas = smallAtlas();
    // A tab, a carriage return and the fallback's own code point all draw the fallback.
    const TextLayout layout = layOut(atlas, "a\tb\r\xEF\xBF\xBD", 0);
    EXPECT_EQ(layout.missing, 3);
    ASSERT_EQ(layout.glyphs.size(), 5u);
    EXPECT_EQ(layout.glyphs[1].glyph, &atlas.fallback);
    EXPECT_FLOAT_EQ(layout.glyphs[2].x, 17);  // behind a 10 and the fallback's 7
    EXPECT_FLOAT_EQ(layout.width, 10 + 7 + 10 + 7 + 7);

    // A space the atlas lacks advances by the fallback but is still not placed.
    std::string json = testing::smallAtlasJson();
    json.replace(json.find("[32, 5,"), 7, "[33, 5,");
    const TextAtlas spaceless = parseTextAtlas(json.size(), json.data());
    const TextLayout gap = layOut(spaceless, "a b", 0, false);
    EXPECT_EQ(gap.missing, 1);
    ASSERT_EQ(gap.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(gap.glyphs[1].x, 17);
}

TEST(TextLayout, MeasureMatchesTheLayout) {
    const TextAtlas atlas = smallAtlas();
    const std::string text = "ab ab\n\tW";
    const TextMeasure measure = measureText(atlas, text.size(), text.data(), {}, kPx, 30);
    EXPECT_FLOAT_EQ(measure.width, 27);
    EXPECT_FLOAT_EQ(measure.height, 3 * kLineHeight);
    EXPECT_EQ(measure.lines, 3);
    EXPECT_EQ(measure.missing, 1);
}

}  // namespace
}  // namespace chess::ui
