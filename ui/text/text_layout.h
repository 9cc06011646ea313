#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/text/text_atlas.h"

namespace chess::ui {

// The line height of every text the game sets, as a multiple of the pixel size.
inline constexpr float kLineFactor = 1.25f;

struct LayoutOptions {
    float lineFactor = kLineFactor;  // line height as a multiple of the pixel size
    bool kerning = true;
};

struct TextLine {
    std::u32string text;
    float width = 0;  // pixels
};

// A glyph on its line: the pen position on the baseline, pixels from the layout's
// top-left corner, y downward. Cell offsets are applied when it is drawn.
struct PlacedGlyph {
    const Glyph* glyph = nullptr;
    float x = 0;
    float y = 0;
};

// Holds pointers into the atlas: it must not outlive it.
struct TextLayout {
    float px = 0;
    float lineHeight = 0;
    float width = 0;
    float height = 0;
    std::int32_t missing = 0;         // code points drawn with the fallback glyph
    std::vector<TextLine> lines;      // never empty
    std::vector<PlacedGlyph> glyphs;  // line by line, left to right; spaces are not placed
};

struct TextMeasure {
    float width = 0;
    float height = 0;
    std::int32_t lines = 0;
    std::int32_t missing = 0;
};

// Code points of UTF-8 bytes. A malformed sequence gives U+FFFD and decoding goes on
// at its second byte; a sequence cut short by the end gives U+FFFD and ends decoding.
// Overlong forms, surrogates and values above U+10FFFF pass unchanged.
std::u32string decodeUtf8(std::size_t count, const char* bytes);

// Lines break at U+000A and wrap at U+0020 within maxWidth pixels (0 or less: no
// wrapping); a word wider than maxWidth stands alone on its line.
TextLayout layOutText(const TextAtlas& atlas, std::size_t count, const char* bytes, LayoutOptions options, float px,
                      float maxWidth);
TextMeasure measureText(const TextAtlas& atlas, std::size_t count, const char* bytes, LayoutOptions options, float px,
                        float maxWidth);

}  // namespace chess::ui
