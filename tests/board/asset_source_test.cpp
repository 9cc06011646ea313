/*
 * Tests the directory-backed asset source and the choice of asset directory. Files are read whole
 * by relative name, including one holding a NUL byte and an empty one. A missing file or a
 * directory read as a file fails with a message naming the joined path. The asset directory and
 * the missing-assets message follow the executable's path, with a separate rule for a macOS app
 * bundle layout.
 */
#include "board/assets/asset_source.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/board/gltf_fixture.h"

namespace chess {
namespace {

namespace fs = std::filesystem;
using fixture::TempDir;

// Returns the runtime_error text thrown by read, or an empty string when read succeeds, so a test
// can compare the message directly.
std::string readFailure(AssetSource& source, const std::string& name) {
    try {
        source.read(name);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(DirectoryAssetSource, ReadsWholeFilesByRelativeName) {
    const TempDir dir;
    // The string is built with an explicit length of 7 so its embedded NUL byte is kept; reading
    // must not stop at it.
    fixture::writeFile(dir.path / "ui/text-atlas.json", fixture::bytesOf(std::string("{\"a\":\0}", 7)));
    fixture::writeFile(dir.path / "board/empty.glb", {});
    DirectoryAssetSource source(dir.path);

    const auto bytes = source.read("ui/text-atlas.json");
    EXPECT_EQ(std::string(bytes->data(), bytes->size()), std::string("{\"a\":\0}", 7));

    const auto empty = source.read("board/empty.glb");
    EXPECT_EQ(empty->size(), 0u);
    // An empty file gives a buffer with no storage at all: zero size and a null data pointer.
    EXPECT_EQ(empty->data(), nullptr);
}

TEST(DirectoryAssetSource, NamesTheJoinedPathWhenAFileIsMissing) {
    const TempDir dir;
    fs::create_directories(dir.path / "pieces");
    DirectoryAssetSource source(dir.path);

    EXPECT_EQ(source.pathOf("pieces/pawn.glb"), (dir.path / "pieces/pawn.glb").string());
    EXPECT_EQ(readFailure(source, "pieces/pawn.glb"),
              "glTF file not found: " + (dir.path / "pieces/pawn.glb").string());
    // A name that resolves to a directory fails with the same message as a missing file.
    EXPECT_EQ(readFailure(source, "pieces"), "glTF file not found: " + (dir.path / "pieces").string());
}

TEST(AssetDirectory, FollowsTheExecutableOrItsAppBundle) {
    const std::string plain =
        "Zirn Chess could not start.\n\nUnpack the whole download and start Zirn Chess from the unpacked folder, "
        "beside its assets folder.";
    const std::string bundle =
        "Zirn Chess could not start.\n\nThe app is incomplete. Download Zirn Chess again, then open the Zirn Chess "
        "app from the download.";
    // Only the exact ".app/Contents/MacOS" layout counts as a bundle, and it maps to
    // Contents/Resources/assets. Each near miss (no .app suffix, no Contents, MacOSX, .apps) falls
    // back to an assets folder beside the executable. A bare executable name gives a relative
    // "assets".
    const struct {
        const char* executable;
        const char* directory;
        bool isBundle;
    } cases[] = {
        {"/opt/zirn/zirn-chess", "/opt/zirn/assets", false},
        {"zirn-chess", "assets", false},
        {"/Applications/Game.app/Contents/MacOS/zirn-chess", "/Applications/Game.app/Contents/Resources/assets", true},
        {"/x/Game/Contents/MacOS/zirn-chess", "/x/Game/Contents/MacOS/assets", false},
        {"/x/Game.app/MacOS/zirn-chess", "/x/Game.app/MacOS/assets", false},
        {"/x/Game.app/Contents/MacOSX/zirn-chess", "/x/Game.app/Contents/MacOSX/assets", false},
        {"/x/Game.apps/Contents/MacOS/zirn-chess", "/x/Game.apps/Contents/MacOS/assets", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(isAppBundle(c.executable), c.isBundle);
        EXPECT_EQ(defaultAssetDirectoryFor(c.executable), fs::path(c.directory));
        EXPECT_EQ(missingAssetsMessage(c.executable), c.isBundle ? bundle : plain);
    }
}

}  // namespace
}  // namespace chess
