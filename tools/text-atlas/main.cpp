// zirn-text-atlas FONT OUTDIR: renders the UI's signed-distance-field glyph atlas
// from a TrueType font and writes OUTDIR/text-atlas.json, OUTDIR/text-atlas.png and
// the font's licence beside them. The output depends only on the font file, so every
// run writes the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

namespace fs = std::filesystem;

// One em is kEmPx atlas pixels. The UI draws 13 to 35 pixel text (phone and tablet
// sizes on 1x and 2x screens), so every size is drawn by shrinking the field, which
// keeps edges crisp.
constexpr int kEmPx = 48;
// The field reaches kSpreadPx pixels out from each outline; kOnEdge lies on it and
// the value changes by kDistanceScale per pixel, so the spread spans 0..128.
constexpr int kSpreadPx = 8;
constexpr int kOnEdge = 128;
constexpr int kDistanceScale = kOnEdge / kSpreadPx;
// Empty texels between cells keep linear filtering from mixing neighbours.
constexpr int kCellGap = 1;
constexpr char32_t kFallback = 0xFFFD;
constexpr const char* kLicenceName = "text-atlas-font-license.txt";

// Every character the UI's texts and player names are expected to use.
std::vector<char32_t> glyphSet() {
    std::vector<char32_t> set;
    auto range = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) set.push_back(c);
    };
    range(0x20, 0x7E);    // printable ASCII
    range(0xA0, 0xFF);    // Latin-1 supplement
    range(0x100, 0x17F);  // Latin Extended-A
    // Dashes, quotation marks, bullet, ellipsis, guillemets and the euro sign.
    for (char32_t c :
         {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x2039, 0x203A, 0x20AC}) {
        set.push_back(c);
    }
    set.push_back(kFallback);
    return set;
}

struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void loadFont(Font& font, const fs::path& path) {
    font.bytes = readFile(path);
    const int offset = stbtt_GetFontOffsetForIndex(font.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font.info, font.bytes.data(), offset)) {
        throw std::runtime_error(path.string() + " is not a TrueType font");
    }
}

int readU16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

int unitsPerEm(const stbtt_fontinfo& info) { return readU16(info.data + info.head + 18); }

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A name-table entry (Windows platform, Unicode BMP, US English) as UTF-8 with
// CR LF and lone CR turned into LF.
std::string fontName(const stbtt_fontinfo& info, int nameId) {
    int length = 0;
    const char* utf16 = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP,
                                                STBTT_MS_LANG_ENGLISH, nameId);
    if (!utf16) throw std::runtime_error("the font has no name entry " + std::to_string(nameId));
    const auto* p = reinterpret_cast<const unsigned char*>(utf16);
    std::string out;
    for (int i = 0; i + 1 < length; i += 2) {
        char32_t c = char32_t(readU16(p + i));
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < length) {
            const char32_t low = char32_t(readU16(p + i + 2));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c == '\r') {
            if (i + 3 < length && readU16(p + i + 2) == '\n') continue;
            c = '\n';
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

struct Cell {
    char32_t codePoint = 0;
    int advance = 0;  // font units
    int x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<unsigned char> field;
};

std::vector<Cell> renderCells(const stbtt_fontinfo& info, const std::vector<char32_t>& set, float scale) {
    std::vector<Cell> cells;
    for (char32_t c : set) {
        const int index = stbtt_FindGlyphIndex(&info, int(c));
        if (index == 0) {
            if (c == kFallback) throw std::runtime_error("the font has no replacement character U+FFFD");
            continue;  // drawn with the fallback glyph at run time
        }
        Cell cell;
        cell.codePoint = c;
        int leftBearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &cell.advance, &leftBearing);
        unsigned char* field = stbtt_GetGlyphSDF(&info, scale, index, kSpreadPx, kOnEdge, float(kDistanceScale),
                                                 &cell.w, &cell.h, &cell.xoff, &cell.yoff);
        if (field) {
            cell.field.assign(field, field + std::size_t(cell.w) * std::size_t(cell.h));
            stbtt_FreeSDF(field, nullptr);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

// Shelf packing, tallest cells first, into the smallest power-of-two square that
// holds them all. Returns the square's side.
int pack(std::vector<Cell>& cells) {
    std::vector<Cell*> order;
    for (Cell& cell : cells) {
        if (cell.w > 0 && cell.h > 0) order.push_back(&cell);
    }
    std::stable_sort(order.begin(), order.end(), [](const Cell* a, const Cell* b) { return a->h > b->h; });
    for (int size = 64; size <= 8192; size *= 2) {
        int x = kCellGap, y = kCellGap, shelf = 0;
        bool fits = true;
        for (Cell* cell : order) {
            if (x + cell->w + kCellGap > size) {
                x = kCellGap;
                y += shelf + kCellGap;
                shelf = 0;
            }
            if (x + cell->w + kCellGap > size || y + cell->h + kCellGap > size) {
                fits = false;
                break;
            }
            cell->x = x;
            cell->y = y;
            x += cell->w + kCellGap;
            shelf = std::max(shelf, cell->h);
        }
        if (fits) return size;
    }
    throw std::runtime_error("the glyphs do not fit an 8192 pixel atlas");
}

std::vector<unsigned char> composeImage(const std::vector<Cell>& cells, int size) {
    std::vector<unsigned char> image(std::size_t(size) * std::size_t(size), 0);
    for (const Cell& cell : cells) {
        for (int row = 0; row < cell.h; ++row) {
            std::copy_n(cell.field.begin() + std::ptrdiff_t(row) * cell.w, cell.w,
                        image.begin() + std::ptrdiff_t(cell.y + row) * size + cell.x);
        }
    }
    return image;
}

struct KernPair {
    char32_t first, second;
    int adjust;
};

std::vector<KernPair> kerningPairs(const stbtt_fontinfo& info, const std::vector<Cell>& cells) {
    std::vector<KernPair> pairs;
    for (const Cell& a : cells) {
        for (const Cell& b : cells) {
            const int adjust = stbtt_GetCodepointKernAdvance(&info, int(a.codePoint), int(b.codePoint));
            if (adjust != 0) pairs.push_back({a.codePoint, b.codePoint, adjust});
        }
    }
    return pairs;
}

// A JSON text holding only what the atlas reader accepts: the escapes \" and \\,
// and raw bytes for everything else; line breaks and tabs become spaces.
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n' || c == '\t') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

struct Metrics {
    int unitsPerEm, ascender, descender, size;
};

std::string atlasJson(const Metrics& m, const std::string& family, const std::string& copyright,
                      const std::vector<Cell>& cells, const std::vector<KernPair>& pairs) {
    std::string out = "{\n";
    auto member = [&](const char* key, const std::string& value) {
        out += "  \"";
        out += key;
        out += "\": " + value + ",\n";
    };
    member("format", jsonText("zirn-chess text atlas 1"));
    member("font", jsonText(family));
    member("unitsPerEm", std::to_string(m.unitsPerEm));
    member("ascender", std::to_string(m.ascender));
    member("descender", std::to_string(m.descender));
    member("emPx", std::to_string(kEmPx));
    member("spreadPx", std::to_string(kSpreadPx));
    member("onEdge", std::to_string(kOnEdge));
    member("distanceScale", std::to_string(kDistanceScale));
    member("size", std::to_string(m.size));
    member("copyright", jsonText(copyright));
    member("license", jsonText(std::string("the font's licence: ui/") + kLicenceName));
    member("fallback", std::to_string(std::uint32_t(kFallback)));
    out += "  \"glyphs\": [";
    const char* separator = "\n";
    for (const Cell& c : cells) {
        out += separator;
        out += "    [" + std::to_string(std::uint32_t(c.codePoint)) + ", " + std::to_string(c.advance) + ", " +
               std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.w) + ", " +
               std::to_string(c.h) + ", " + std::to_string(c.xoff) + ", " + std::to_string(c.yoff) + "]";
        separator = ",\n";
    }
    out += "\n  ],\n  \"kerning\": [";
    separator = "\n";
    for (const KernPair& p : pairs) {
        out += separator;
        out += "    [" + std::to_string(std::uint32_t(p.first)) + ", " + std::to_string(std::uint32_t(p.second)) +
               ", " + std::to_string(p.adjust) + "]";
        separator = ",\n";
    }
    out += "\n  ]\n}\n";
    return out;
}

std::vector<unsigned char> encodePng(const std::vector<unsigned char>& grey, int size) {
    std::vector<unsigned char> png;
    auto append = [](void* context, void* data, int length) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + length);
    };
    if (!stbi_write_png_to_func(append, &png, size, size, 1, grey.data(), size)) {
        throw std::runtime_error("cannot encode the atlas image");
    }
    return png;
}

// Written under a temporary name and renamed, so a reader never sees half a file.
template <typename Bytes>
void writeFile(const fs::path& path, const Bytes& bytes) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

void generate(const fs::path& fontPath, const fs::path& outDir) {
    Font font;
    loadFont(font, fontPath);
    const stbtt_fontinfo& info = font.info;

    Metrics metrics{};
    metrics.unitsPerEm = unitsPerEm(info);
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &metrics.ascender, &metrics.descender, &lineGap);

    // One em is exactly kEmPx pixels, so the cells match the advances.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(kEmPx));
    std::vector<Cell> cells = renderCells(info, glyphSet(), scale);
    metrics.size = pack(cells);
    const std::vector<unsigned char> image = composeImage(cells, metrics.size);
    const std::vector<KernPair> pairs = kerningPairs(info, cells);

    const std::string copyright = trimmed(fontName(info, 0));
    const std::string licence = trimmed(fontName(info, 13)) + "\n";
    const std::string family = trimmed(fontName(info, 4));

    fs::create_directories(outDir);
    writeFile(outDir / "text-atlas.json", atlasJson(metrics, family, copyright, cells, pairs));
    writeFile(outDir / "text-atlas.png", encodePng(image, metrics.size));
    writeFile(outDir / kLicenceName, licence);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zirn-text-atlas FONT OUTDIR\n");
        return 2;
    }
    try {
        generate(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zirn-text-atlas: %s\n", e.what());
        return 1;
    }
    return 0;
}
