/*
 * Tests the PNG writer and reader. writePng creates missing directories, refuses pixel data that
 * disagrees with the size, and on failure throws "cannot write PNG" with the path, leaving no
 * partial or temporary file. It writes through devices, symbolic links and FIFOs without replacing
 * them. readPng and decodePng return RGBA, expanding grey and RGB to opaque pixels, and their
 * errors name the source and the reason. Each test starts under a fresh temporary directory.
 */
#include "board/assets/png.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "tests/support/temp_dir.h"

namespace chess {
namespace {

namespace fs = std::filesystem;

class Png : public ::testing::Test {
protected:
    // File names only, so a leftover temporary file shows up as an extra entry.
    std::vector<fs::path> filesIn(const fs::path& d) const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(d)) files.push_back(entry.path().filename());
        return files;
    }

    testing::TempDir temp;
    const fs::path dir = temp.path / "out";  // not there yet
};

// Four bytes per pixel: x, y, x ^ y and 255 - x, truncated to a byte, so each pixel differs from
// its neighbours.
Image gradient(int width, int height) {
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(),
                                {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y), std::uint8_t(255 - x)});
    return image;
}

// Returns "no exception" when nothing is thrown, so a missing throw fails as a text mismatch.
std::string message(auto&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

TEST_F(Png, WritesIntoNewDirectoriesAndReadsBackTheSamePixels) {
    const fs::path path = dir / "a" / "b" / "image.png";
    const Image image = gradient(37, 5);
    writePng(path, image);
    Image back = readPng(path);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(filesIn(path.parent_path()), std::vector<fs::path>{"image.png"});  // no temporary left
}

TEST_F(Png, RefusesImagesWhosePixelsDisagreeWithTheirSize) {
    const fs::path path = dir / "bad.png";
    // 2 x 1 pixels need 8 bytes but get 7; images with no pixels are refused as well.
    for (const Image& bad : {Image{2, 1, std::vector<std::uint8_t>(7)}, Image{}, Image{0, 0, {}}}) {
        EXPECT_THROW(writePng(path, bad), std::invalid_argument);
        EXPECT_EQ(message([&] { writePng(path, bad); }), "writePng: image size and pixel data disagree");
    }
    EXPECT_FALSE(fs::exists(dir));  // nothing written, not even the directory
}

TEST_F(Png, AFailedWriteLeavesNoPartialFile) {
    // The target is a directory, which no image is written into.
    const fs::path path = dir / "taken.png";
    // A directory stands where the file should go.
    fs::create_directories(path);
    EXPECT_EQ(message([&] { writePng(path, gradient(4, 4)); }), "cannot write PNG " + path.string());
    // Only the directory remains beside it: no temporary file was left behind.
    EXPECT_EQ(filesIn(dir), std::vector<fs::path>{"taken.png"});
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(Png, ReplacesAnExistingFileWhole) {
    const fs::path path = dir / "image.png";
    writePng(path, gradient(8, 8));
    // The smaller second image replaces the first completely; nothing of the 8 x 8 pixels remains.
    writePng(path, gradient(3, 2));
    EXPECT_EQ(readPng(path).pixels, gradient(3, 2).pixels);
}

TEST_F(Png, WritesThroughDevicesAndLinksAndLeavesThemWhatTheyAre) {
    fs::create_directories(dir);
    const Image image = gradient(6, 3);

    writePng("/dev/null", image);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // A full device refuses the bytes, and stays a device.
    EXPECT_EQ(message([&] { writePng("/dev/full", image); }), "cannot write PNG /dev/full");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // A link leads the image to its target, existing or not; the link stays a link.
    const fs::path target = dir / "target.png", link = dir / "link.png";
    // A relative link to a target that does not exist yet: round 0 creates the target through the
    // link, and round 1 replaces it.
    fs::create_symlink(target.filename(), link);
    for (int round = 0; round < 2; ++round) {
        writePng(link, round ? gradient(2, 2) : image);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readPng(target).pixels, (round ? gradient(2, 2) : image).pixels);
    }
    EXPECT_EQ(filesIn(dir).size(), 2u);  // no temporary left
}

TEST_F(Png, WritesIntoAFifoThatSomeoneReads) {
    fs::create_directories(dir);
    const fs::path fifo = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing waits until a reader opens it, so the reader runs on its own
    // thread while writePng blocks.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    const Image image = gradient(9, 4);
    try {
        writePng(fifo, image);
    } catch (...) {
        std::ofstream{fifo};  // lets the reader's open return
        reader.join();
        throw;
    }
    reader.join();
    // The bytes read from the pipe decode to the same pixels; "pipe" only names the source in
    // errors.
    EXPECT_EQ(decodePng(received.data(), received.size(), "pipe").pixels, image.pixels);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(Png, AFolderThatTakesNoNewFileFailsWithTheWriterMessage) {
    // /proc/self takes no new file from anyone, root included.
    const fs::path inProc = "/proc/self/zirn-image.png";
    EXPECT_EQ(message([&] { writePng(inProc, gradient(2, 2)); }), "cannot write PNG " + inProc.string());

    const fs::path readOnly = dir / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const bool bound = ::access(readOnly.c_str(), W_OK) != 0;  // root is not bound by the mode
    if (bound) {
        const fs::path path = readOnly / "image.png";
        EXPECT_EQ(message([&] { writePng(path, gradient(2, 2)); }), "cannot write PNG " + path.string());
        EXPECT_TRUE(filesIn(readOnly).empty());
    }
    // Restores write permission so the temporary directory can be removed.
    fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(Png, DecodesGreyAndRgbAsOpaqueRgba) {
    const unsigned char grey2x1[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                     0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
                                     0x00, 0xd1, 0x49, 0x20, 0x56, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
                                     0x9c, 0x63, 0x10, 0xf8, 0x00, 0x00, 0x01, 0x13, 0x01, 0x01, 0x75, 0x5b, 0x66, 0xfc,
                                     0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const unsigned char rgb1x1[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                                    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
                                    0x9c, 0x63, 0x60, 0x64, 0x62, 0x06, 0x00, 0x00, 0x0e, 0x00, 0x07, 0xd7, 0x6f, 0xe4,
                                    0x78, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    Image grey = decodePng(grey2x1, sizeof grey2x1, "grey");
    EXPECT_EQ(grey.width, 2);
    // A grey value is copied into red, green and blue, with alpha 255.
    EXPECT_EQ(grey.pixels, (std::vector<std::uint8_t>{0x10, 0x10, 0x10, 255, 0xf0, 0xf0, 0xf0, 255}));
    Image rgb = decodePng(rgb1x1, sizeof rgb1x1, "rgb");
    // RGB gains an alpha of 255.
    EXPECT_EQ(rgb.pixels, (std::vector<std::uint8_t>{1, 2, 3, 255}));
}

TEST_F(Png, DecodeFailuresNameTheSourceAndTheReason) {
    const char notPng[] = "this is not an image at all";
    const std::string text = message([&] { decodePng(notPng, sizeof notPng, "ui/atlas.png"); });
    EXPECT_TRUE(text.starts_with("cannot read PNG ui/atlas.png: ")) << text;
    // A reason follows the prefix.
    EXPECT_GT(text.size(), std::string("cannot read PNG ui/atlas.png: ").size());

    // Too large for the decoder: refused before a byte is read.
    EXPECT_EQ(message([&] { decodePng(nullptr, std::size_t(INT_MAX) + 1, "huge"); }),
              "cannot read PNG huge: 2147483648 bytes is too large");

    const fs::path missing = dir / "missing.png";
    // A missing file fails with the same prefix as bad data.
    EXPECT_TRUE(message([&] { readPng(missing); }).starts_with("cannot read PNG " + missing.string() + ": "));
}

}  // namespace
}  // namespace chess
