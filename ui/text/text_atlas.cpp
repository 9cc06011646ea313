/*
 * Loads the UI text atlas from two assets. A JSON description is read with the atlas_json reader
 * into a TextAtlas (metrics, glyph cells, kerning pairs), then a PNG whose width and height must
 * both equal the JSON's size. The JSON has to come first because that image check needs it.
 * parseTextAtlas checks the format string, required members and positive metrics, checks that each
 * cell lies inside the atlas, and sets the fallback glyph apart from the indexed ones. Afterwards
 * glyph, kerning and advance serve the layout's lookups.
 */
#include "ui/text/text_atlas.h"

#include <cstdio>
#include <stdexcept>

#include "board/assets/asset_source.h"
#include "board/assets/png.h"
#include "ui/text/atlas_json.h"

namespace chess::ui {
namespace {

constexpr const char* kJsonName = "ui/text-atlas.json";
constexpr const char* kPngName = "ui/text-atlas.png";
constexpr const char* kFormat = "zirn-chess text atlas 1";

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error("text atlas JSON: " + message); }

// U+0041 notation: upper-case hexadecimal, at least four digits.
std::string codePointName(std::int32_t codePoint) {
    char text[16];
    // The signed value is reinterpreted as unsigned, so 65 prints "U+0041" and -1 prints
    // "U+FFFFFFFF", which still fits the 16-byte buffer.
    std::snprintf(text, sizeof text, "U+%04X", unsigned(std::uint32_t(codePoint)));
    return text;
}

Glyph readGlyph(const Json& element) {
    static constexpr const char* kFieldNames[8] = {"a code point", "an advance", "x", "y", "w", "h", "xoff", "yoff"};
    const JsonArray& fields = requireArray(element, "a glyph");
    if (fields.size() != 8) fail("a glyph has " + std::to_string(fields.size()) + " fields, not 8");
    std::int32_t v[8];
    for (int i = 0; i < 8; ++i) v[i] = requireInt(fields[std::size_t(i)], kFieldNames[i]);
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

// In 64 bits, so that no size overflows, and with sizes that are not negative.
bool cellInside(const Glyph& g, std::int32_t size) {
    // Example: with size 1024, a cell at x 1000 with w 30 ends at 1030 and is rejected; an empty
    // cell exactly at the edge is accepted.
    return g.x >= 0 && g.y >= 0 && g.w >= 0 && g.h >= 0 && std::int64_t(g.x) + g.w <= size &&
           std::int64_t(g.y) + g.h <= size;
}

}  // namespace

TextAtlas parseTextAtlas(std::size_t size, const char* data) {
    const Json document = parseJsonDocument(size, data);
    const auto* object = std::get_if<std::shared_ptr<JsonObject>>(&document.value);
    if (!object) fail("the document is not an object");
    const JsonObject& root = **object;

    if (requireString(requireMember(root, "format"), "format") != kFormat) {
        fail(std::string("not a \"") + kFormat + "\" file");
    }

    TextAtlas atlas;
    const auto integer = [&](const char* key) { return requireInt(requireMember(root, key), key); };
    atlas.unitsPerEm = integer("unitsPerEm");
    atlas.ascender = integer("ascender");
    atlas.descender = integer("descender");
    atlas.emPx = integer("emPx");
    atlas.spreadPx = integer("spreadPx");
    atlas.onEdge = integer("onEdge");
    atlas.distanceScale = integer("distanceScale");
    atlas.size = integer("size");
    atlas.copyright = requireString(requireMember(root, "copyright"), "copyright");
    atlas.license = requireString(requireMember(root, "license"), "license");
    // A positive unitsPerEm keeps the layout's px / unitsPerEm scale finite, and a positive size
    // is what the PNG must match.
    if (atlas.unitsPerEm < 1 || atlas.emPx < 1 || atlas.size < 1) fail("unitsPerEm, emPx and size must be positive");

    const std::int32_t fallback = integer("fallback");
    bool hasFallback = false;
    for (const Json& element : requireArray(requireMember(root, "glyphs"), "glyphs")) {
        const Glyph glyph = readGlyph(element);
        if (!cellInside(glyph, atlas.size))
            fail("the cell of " + codePointName(glyph.codePoint) + " is outside the atlas");
        // The fallback goes into neither glyphs nor glyphIndex, so glyph() returns null for its
        // own code point and callers reach `fallback` through their usual path.
        if (glyph.codePoint == fallback) {
            atlas.fallback = glyph;
            hasFallback = true;
        } else {
            // A code point listed twice stays twice in glyphs, and the index points at the later
            // entry.
            atlas.glyphIndex[std::uint32_t(glyph.codePoint)] = atlas.glyphs.size();
            atlas.glyphs.push_back(glyph);
        }
    }
    if (!hasFallback) fail("no fallback glyph");

    for (const Json& element : requireArray(requireMember(root, "kerning"), "kerning")) {
        const JsonArray& fields = requireArray(element, "a kerning pair");
        if (fields.size() != 3) fail("a kerning pair has " + std::to_string(fields.size()) + " fields");
        const std::int32_t adjust = requireInt(fields[2], "adjust");
        const std::int32_t second = requireInt(fields[1], "second");
        const std::int32_t first = requireInt(fields[0], "first");
        // The key puts first in the high 32 bits: 'A' then 'V' gives 0x0000004100000056. Negative
        // code points wrap as unsigned, the same cast kerning() uses, and a repeated pair keeps
        // the last adjust.
        atlas.kerningPairs[kerningKey(std::uint32_t(first), std::uint32_t(second))] = adjust;
    }
    return atlas;
}

std::unique_ptr<AssetBytes> readAtlasFile(AssetSource& source, const std::string& name) {
    try {
        return source.read(name);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("text atlas file not found or unreadable: " + source.pathOf(name));
    }
}

TextAtlas TextAtlas::load(AssetSource& source) {
    const std::string jsonPath = source.pathOf(kJsonName);
    TextAtlas atlas;
    {
        // Each file's bytes live only within their block, so the JSON buffer is released before
        // the PNG is read.
        const std::unique_ptr<AssetBytes> json = readAtlasFile(source, kJsonName);
        try {
            atlas = parseTextAtlas(json->size(), json->data());
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(jsonPath + ": " + e.what());
        }
    }
    const std::string pngPath = source.pathOf(kPngName);
    {
        const std::unique_ptr<AssetBytes> png = readAtlasFile(source, kPngName);
        atlas.image = decodePng(png->data(), png->size(), pngPath);
    }
    if (atlas.image.width != atlas.size || atlas.image.height != atlas.size) {
        throw std::runtime_error(pngPath + " is " + std::to_string(atlas.image.width) + "x" +
                                 std::to_string(atlas.image.height) + ", not the " + std::to_string(atlas.size) + "x" +
                                 std::to_string(atlas.size) + " " + jsonPath + " describes");
    }
    return atlas;
}

const Glyph* TextAtlas::glyph(std::uint32_t codePoint) const {
    const auto found = glyphIndex.find(codePoint);
    // The pointer refers into glyphs and stays valid only while the atlas is not changed.
    return found == glyphIndex.end() ? nullptr : &glyphs[found->second];
}

std::int32_t TextAtlas::kerning(std::int32_t first, std::uint32_t second) const {
    const auto found = kerningPairs.find(kerningKey(std::uint32_t(first), second));
    return found == kerningPairs.end() ? 0 : found->second;
}

std::int64_t TextAtlas::advance(std::size_t count, const char32_t* codePoints, bool withKerning) const {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Glyph* g = glyph(codePoints[i]);
        // Kerning is added only between a code point and its successor, never after the last.
        // Example: advances 600 and 650 with a pair adjust of -80 total 1170; 64-bit sums keep
        // long runs from overflowing.
        total += (g ? g : &fallback)->advance;
        if (withKerning && i + 1 < count) total += kerning(std::int32_t(codePoints[i]), codePoints[i + 1]);
    }
    return total;
}

std::string describeAtlas(const TextAtlas& atlas, AssetSource& source) {
    return "text: atlas " + source.pathOf(kPngName) + " " + std::to_string(atlas.image.width) + "x" +
           std::to_string(atlas.image.height) + ", " + std::to_string(atlas.glyphs.size()) + " glyphs, " +
           std::to_string(atlas.kerningPairs.size()) + " kerning pairs";
}

}  // namespace chess::ui
