#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/image.h"

namespace chess {
class AssetSource;
class AssetBytes;
}  // namespace chess

namespace chess::ui {

// One glyph cell of the atlas. Advances are in font units; cells and offsets in atlas
// pixels, the offsets from the pen position on the baseline to the cell's top-left
// corner (y downward).
struct Glyph {
    std::int32_t codePoint = 0;
    std::int32_t advance = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::int32_t xoff = 0;
    std::int32_t yoff = 0;
};

// The signed-distance-field glyph atlas of the UI: font metrics, glyph cells, kerning
// and the field image. Loaded once, read-only afterwards.
struct TextAtlas {
    std::int32_t unitsPerEm = 0;
    std::int32_t ascender = 0;
    std::int32_t descender = 0;
    std::int32_t emPx = 0;
    std::int32_t spreadPx = 0;
    std::int32_t onEdge = 0;
    std::int32_t distanceScale = 0;
    std::int32_t size = 0;
    std::string copyright;
    std::string license;
    // File order; the fallback glyph is held apart in `fallback`.
    std::vector<Glyph> glyphs;
    std::unordered_map<std::uint32_t, std::size_t> glyphIndex;
    // Adjust in font units by kerningKey(first, second).
    std::unordered_map<std::uint64_t, std::int32_t> kerningPairs;
    Glyph fallback;
    Image image;

    // Reads "ui/text-atlas.json" and "ui/text-atlas.png" and checks them. Throws
    // std::runtime_error naming the file at fault.
    static TextAtlas load(AssetSource& source);

    // Null when the atlas has no glyph of its own for the code point.
    const Glyph* glyph(std::uint32_t codePoint) const;
    // Font units added to the pen between the two code points; 0 for most pairs.
    std::int32_t kerning(std::int32_t first, std::uint32_t second) const;
    // The advance of a run of code points in font units: each glyph's advance (the
    // fallback's where the atlas has none) and, with `kerning`, every neighbouring pair.
    std::int64_t advance(std::size_t count, const char32_t* codePoints, bool kerning) const;
};

constexpr std::uint64_t kerningKey(std::uint32_t first, std::uint32_t second) {
    return (std::uint64_t(first) << 32) | second;
}

// The whole file; a failed read becomes "text atlas file not found or unreadable: " + path.
std::unique_ptr<AssetBytes> readAtlasFile(AssetSource& source, const std::string& name);

// Parses and checks the atlas JSON. The image of the result is still empty.
TextAtlas parseTextAtlas(std::size_t size, const char* data);

// "text: atlas <png path> <W>x<H>, <G> glyphs, <K> kerning pairs"
std::string describeAtlas(const TextAtlas& atlas, AssetSource& source);

}  // namespace chess::ui
