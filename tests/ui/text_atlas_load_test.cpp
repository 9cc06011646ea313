/*
 * Checks that the text atlas loads from an asset directory and that each failure names the file at
 * fault. The atlas is a JSON description plus a PNG image, read in that order. The AtlasDirectory
 * fixture writes these files into a fresh temporary tree and reads back the runtime_error text.
 * Three tests use the atlas built with the program: its contents, its em scale and whether running
 * the generator again gives the same bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "board/assets/asset_source.h"
#include "board/assets/png.h"
#include "board/image.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/small_atlas.h"
#include "ui/text/text_atlas.h"
#include "ui/text/text_layout.h"

namespace chess::ui {
namespace {

namespace fs = std::filesystem;

// ZIRN_BUILD_DIR is a string literal joined to "/assets" at compile time.
const fs::path kGeneratedAssets = ZIRN_BUILD_DIR "/assets";

// The whole file is read as bytes; a file that cannot be opened gives an empty string.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next load reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

Image blankImage(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    return image;
}

// An asset directory of its own for each test, removed afterwards.
class AtlasDirectory : public ::testing::Test {
protected:
    // Returns the error message, or "loaded" when the atlas loads without throwing.
    std::string loadError() const {
        try {
            DirectoryAssetSource source(root_);
            TextAtlas::load(source);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "loaded";
    }
    std::string jsonPath() const { return (root_ / "ui/text-atlas.json").string(); }
    std::string pngPath() const { return (root_ / "ui/text-atlas.png").string(); }

    chess::testing::TempDir temp_;
    // The directory is not created here; writeFile creates it on the first write.
    const fs::path root_ = temp_.path / "assets";  // not there yet
};

TEST_F(AtlasDirectory, NamesTheFileAtFault) {
    const std::string prefix = jsonPath() + ": text atlas JSON: ";
    struct Case {
        std::string json;
        std::string message;
    } cases[] = {
        {"", prefix + "unexpected end at byte 0"},
        {"{} {}", prefix + "text after the document at byte 3"},
        {"{\"format\": \"a\\tb\"}", prefix + "an escape the atlas file never writes at byte 15"},
        {"{\"format\": null}", prefix + "a value of a kind the atlas file never holds at byte 11"},
        {"{\"format\": \"zirn-chess text atlas 1\"}", prefix + "no \"unitsPerEm\""},
        {testing::smallAtlasJson().replace(testing::smallAtlasJson().find("[97, 10, 8,"), 11, "[97, 10, 58,"),
         prefix + "the cell of U+0061 is outside the atlas"},
    };
    // No PNG exists during these cases, so each JSON error must be reported before the loader
    // looks for the image.
    for (const Case& c : cases) {
        writeFile(root_ / "ui/text-atlas.json", c.json);
        EXPECT_EQ(loadError(), c.message) << c.json;
    }
}

TEST_F(AtlasDirectory, ReportsMissingFilesAndBadImages) {
    // The JSON is looked for first; only once it parses does the missing PNG get reported.
    EXPECT_EQ(loadError(), "text atlas file not found or unreadable: " + jsonPath());
    writeFile(root_ / "ui/text-atlas.json", testing::smallAtlasJson());
    EXPECT_EQ(loadError(), "text atlas file not found or unreadable: " + pngPath());

    writeFile(root_ / "ui/text-atlas.png", "not a PNG");
    // rfind at position 0 checks that the message starts with this prefix; the PNG reader supplies
    // the rest.
    EXPECT_EQ(loadError().rfind("cannot read PNG " + pngPath() + ": ", 0), 0u) << loadError();

    writePng(root_ / "ui/text-atlas.png", blankImage(64, 63));
    // The image must match the size given in the JSON, 64 on each side.
    EXPECT_EQ(loadError(), pngPath() + " is 64x63, not the 64x64 " + jsonPath() + " describes");

    // An all-zero image of the right size is enough for the load to succeed.
    writePng(root_ / "ui/text-atlas.png", blankImage(64, 64));
    EXPECT_EQ(loadError(), "loaded");
}

TEST(GeneratedTextAtlas, LoadsAndDescribesItself) {
    DirectoryAssetSource source(kGeneratedAssets);
    const TextAtlas atlas = TextAtlas::load(source);
    EXPECT_EQ(describeAtlas(atlas, source), "text: atlas " + (kGeneratedAssets / "ui/text-atlas.png").string() + " " +
                                                std::to_string(atlas.size) + "x" + std::to_string(atlas.size) + ", " +
                                                std::to_string(atlas.glyphs.size()) + " glyphs, " +
                                                std::to_string(atlas.kerningPairs.size()) + " kerning pairs");
    EXPECT_EQ(atlas.fallback.codePoint, 0xFFFD);
    EXPECT_GT(atlas.kerningPairs.size(), 100u);
    EXPECT_LT(atlas.kerning('A', 'V'), 0);

    // Every character the UI's texts use has a glyph of its own.
    std::u32string wanted;
    // Printable ASCII, Latin-1 Supplement and Latin Extended-A, followed by the dashes, curly
    // quotes and ellipsis.
    for (char32_t c = 0x20; c <= 0x7E; ++c) wanted += c;
    for (char32_t c = 0xA0; c <= 0x17F; ++c) wanted += c;
    wanted += U"\u2013\u2014\u2018\u2019\u201C\u201D\u2026";
    for (char32_t c : wanted) EXPECT_NE(atlas.glyph(c), nullptr) << std::hex << unsigned(c);

    const std::string text = "You are White – your move… «Zürich» ‘quoted’";
    // The sample mixes those ranges; measureText counts characters without a glyph in missing.
    EXPECT_EQ(measureText(atlas, text.size(), text.data(), {}, 16, 0).missing, 0);
}

TEST(GeneratedTextAtlas, OneEmIsTheAtlasEmSize) {
    // The cell of 'M' is about as tall as the font's cap height at emPx pixels to the em,
    // not 14 % smaller as with a pixel-height scale.
    DirectoryAssetSource source(kGeneratedAssets);
    const TextAtlas atlas = TextAtlas::load(source);
    const Glyph& m = *atlas.glyph('M');
    const float capHeight = 0.729f * float(atlas.emPx);  // DejaVu Sans: 1493 of 2048 units
    // The glyph offset and the spread padding are both subtracted, leaving the height of the
    // letter itself above the baseline.
    EXPECT_NEAR(float(-m.yoff - atlas.spreadPx), capHeight, 1.5f);
    EXPECT_EQ(m.advance, 1767);
}

TEST(GeneratedTextAtlas, TheGeneratorWritesTheSameBytesEveryTime) {
    const chess::testing::TempDir temp;
    const fs::path out = temp.path / "ui";
    // Each path is wrapped in single quotes so that the shell passes it as one argument.
    const std::string command =
        std::string("'") + ZIRN_TEXT_ATLAS_TOOL + "' '" + ZIRN_ATLAS_FONT + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"text-atlas.json", "text-atlas.png", "text-atlas-font-license.txt"}) {
        const std::string built = fileBytes(kGeneratedAssets / "ui" / name);
        EXPECT_FALSE(built.empty()) << name;
        // Comparing with == keeps a mismatch from printing the whole of a binary file.
        EXPECT_TRUE(built == fileBytes(out / name)) << name;
    }
}

}  // namespace
}  // namespace chess::ui
