/*
 * Turns UTF-8 text into wrapped lines and positioned glyphs from a TextAtlas. layOutText decodes
 * the bytes to code points, cuts them at line feeds and hands each segment to SegmentWrapper,
 * which appends wrapped TextLine entries with their pixel widths. A second pass then walks those
 * lines with a pen in font units, scaled by px / unitsPerEm, and places each non-space glyph on
 * its line's baseline. measureText runs the same layout and keeps only the sizes.
 */
#include "ui/text/text_layout.h"

#include <algorithm>
#include <string_view>

namespace chess::ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

const Glyph& glyphOrFallback(const TextAtlas& atlas, char32_t c) {
    const Glyph* g = atlas.glyph(c);
    return g ? *g : atlas.fallback;
}

// Wraps one segment (the text between line feeds) into lines. Word by word, a word
// joins the current line behind a space while the line still fits; the advance of
// each candidate is the current line's plus what the join adds, which equals
// measuring the candidate whole because kerning only couples neighbours.
class SegmentWrapper {
public:
    SegmentWrapper(const TextAtlas& atlas, bool kerning, float scale, float maxWidth, std::vector<TextLine>& lines)
        : atlas_(atlas),
          kerning_(kerning),
          scale_(scale),
          maxWidth_(maxWidth),
          lines_(lines),
          spaceAdvance_(glyphOrFallback(atlas, U' ').advance) {}

    void wrap(std::u32string_view segment) {
        std::size_t start = 0;
        for (;;) {
            // Cutting at every single space means "a  b" yields an empty word between them, which
            // addWord turns into an extra space on the line.
            const std::size_t end = std::min(segment.find(U' ', start), segment.size());
            addWord(segment.substr(start, end - start));
            if (end == segment.size()) break;
            start = end + 1;
        }
        // Emitted unconditionally, so an empty segment still makes one empty line: "a\n\nb" lays
        // out as three lines.
        emit();
    }

private:
    void addWord(std::u32string_view word) {
        const std::int64_t wordAdvance = atlas_.advance(word.size(), word.data(), kerning_);
        if (current_.empty()) {
            // An empty current line is replaced rather than joined, so spaces at the start of a
            // segment are dropped; current_.back() below is therefore only read on a non-empty
            // line.
            current_ = word;
            advance_ = wordAdvance;
            return;
        }
        std::int64_t candidate = advance_ + spaceAdvance_;
        if (kerning_) candidate += atlas_.kerning(std::int32_t(current_.back()), U' ');
        if (!word.empty()) {
            candidate += wordAdvance;
            if (kerning_) candidate += atlas_.kerning(std::int32_t(U' '), word.front());
        }
        // A maxWidth of zero or less disables wrapping, and a single word wider than maxWidth is
        // never split. Example: a line advance of 2000, a space of 250 and a word of 1100 at scale
        // 0.02 give 67 px, so with maxWidth 60 the word starts a new line and the space between is
        // dropped.
        if (maxWidth_ > 0 && float(candidate) * scale_ > maxWidth_) {
            emit();
            current_ = word;
            advance_ = wordAdvance;
        } else {
            current_ += U' ';
            current_ += word;
            advance_ = candidate;
        }
    }

    void emit() {
        lines_.push_back({std::move(current_), float(advance_) * scale_});
        current_.clear();
        advance_ = 0;
    }

    const TextAtlas& atlas_;
    const bool kerning_;
    const float scale_;
    const float maxWidth_;
    std::vector<TextLine>& lines_;
    const std::int64_t spaceAdvance_;
    std::u32string current_;
    std::int64_t advance_ = 0;
};

}  // namespace

std::u32string decodeUtf8(std::size_t count, const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    std::u32string out;
    out.reserve(count);
    std::size_t i = 0;
    while (i < count) {
        const unsigned first = b[i];
        if (first < 0x80) {
            out += char32_t(first);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        if ((first & 0xE0) == 0xC0) {
            length = 2;
            value = first & 0x1F;
        } else if ((first & 0xF0) == 0xE0) {
            length = 3;
            value = first & 0x0F;
        } else if ((first & 0xF8) == 0xF0) {
            length = 4;
            value = first & 0x07;
        } else {
            // A stray continuation byte, or any byte from 0xF8 up, becomes one U+FFFD for that
            // byte alone.
            out += kReplacement;
            ++i;
            continue;
        }
        if (count - i < length) {
            out += kReplacement;
            // A sequence cut off by the end of input yields one replacement, and its remaining
            // bytes are dropped.
            break;
        }
        bool wellFormed = true;
        for (std::size_t k = 1; k < length && wellFormed; ++k) {
            wellFormed = (b[i + k] & 0xC0) == 0x80;
            value = (value << 6) | (b[i + k] & 0x3F);
        }
        if (wellFormed) {
            out += value;
            i += length;
        } else {
            // Only one byte is consumed, so the next byte is tried again as a lead: E2 80 41
            // decodes to U+FFFD, U+FFFD, 'A'.
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

TextLayout layOutText(const TextAtlas& atlas, std::size_t count, const char* bytes, LayoutOptions options, float px,
                      float maxWidth) {
    TextLayout layout;
    layout.px = px;
    layout.lineHeight = options.lineFactor * px;
    const float scale = px / float(atlas.unitsPerEm);

    const std::u32string text = decodeUtf8(count, bytes);
    const std::u32string_view view = text;
    SegmentWrapper wrapper(atlas, options.kerning, scale, maxWidth, layout.lines);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(view.find(U'\n', start), view.size());
        wrapper.wrap(view.substr(start, end - start));
        if (end == view.size()) break;
        start = end + 1;
    }

    // The font's extent is centred in the line box; the baseline lies `ascender` below its top.
    const std::int64_t extent = std::int64_t(atlas.ascender) - atlas.descender;
    // Example: ascender 1600, descender -400, unitsPerEm 2000, px 20 and lineFactor 1.5 give a
    // lineHeight of 30 and an extent of 20 px, so the first baseline lies 5 + 16 = 21 px below the
    // top.
    const float firstBaseline = (layout.lineHeight - float(extent) * scale) * 0.5f + float(atlas.ascender) * scale;
    layout.glyphs.reserve(text.size());
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        const float y = float(i) * layout.lineHeight + firstBaseline;
        std::int64_t pen = 0;
        for (std::size_t k = 0; k < line.text.size(); ++k) {
            const char32_t c = line.text[k];
            const Glyph* g = atlas.glyph(c);
            if (!g) {
                // Counted per occurrence, including spaces when the atlas lacks a space glyph and
                // the fallback's own code point.
                ++layout.missing;
                g = &atlas.fallback;
            }
            // Spaces place no glyph but still advance the pen; the pen repeats SegmentWrapper's
            // sums, so glyph positions agree with line.width.
            if (c != U' ') layout.glyphs.push_back({g, scale * float(pen), y});
            pen += g->advance;
            if (options.kerning && k + 1 < line.text.size()) pen += atlas.kerning(std::int32_t(c), line.text[k + 1]);
        }
        layout.width = std::max(layout.width, line.width);
    }
    layout.height = float(layout.lines.size()) * layout.lineHeight;
    return layout;
}

TextMeasure measureText(const TextAtlas& atlas, std::size_t count, const char* bytes, LayoutOptions options, float px,
                        float maxWidth) {
    const TextLayout layout = layOutText(atlas, count, bytes, options, px, maxWidth);
    return {layout.width, layout.height, std::int32_t(layout.lines.size()), layout.missing};
}

}  // namespace chess::ui
