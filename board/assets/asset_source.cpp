/*
 * Loads asset files by joining a relative name onto a root directory and reading the whole file
 * into owned bytes. It also works out where that root lies for a given executable: beside it, or
 * in the Resources folder of a macOS app bundle. The same bundle test picks which startup message
 * fits when assets are missing.
 */
#include "board/assets/asset_source.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace chess {

std::unique_ptr<AssetBytes> DirectoryAssetSource::read(const std::string& name) {
    const std::filesystem::path path = root_ / name;
    std::error_code error;
    // The size is queried first so the buffer is allocated once. The error-code overload lets a
    // missing file get its own message instead of a filesystem exception.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw std::runtime_error("glTF file not found: " + path.string());

    std::vector<char> bytes(size);
    std::ifstream file(path, std::ios::binary);
    // If the file shrank after the size query, read comes up short, sets failbit and lands here.
    if (!file || !file.read(bytes.data(), std::streamsize(size)))
        throw std::runtime_error("cannot read " + path.string());
    // An empty file gives an empty vector, which OwnedAssetBytes reports with a null data pointer.
    return std::make_unique<OwnedAssetBytes>(std::move(bytes));
}

std::string DirectoryAssetSource::pathOf(const std::string& name) { return (root_ / name).string(); }

// Only path components are compared, e.g. /Applications/X.app/Contents/MacOS/x passes and
// /opt/x/MacOS/x does not.
bool isAppBundle(const std::filesystem::path& executable) {
    const std::filesystem::path macos = executable.parent_path();
    const std::filesystem::path contents = macos.parent_path();
    return macos.filename() == "MacOS" && contents.filename() == "Contents" &&
           contents.parent_path().extension() == ".app";
}

std::filesystem::path defaultAssetDirectoryFor(const std::filesystem::path& executable) {
    if (isAppBundle(executable)) return executable.parent_path().parent_path() / "Resources" / "assets";
    return executable.parent_path() / "assets";
}

std::string missingAssetsMessage(const std::filesystem::path& executable) {
    if (isAppBundle(executable))
        return "Zirn Chess could not start.\n\nThe app is incomplete. Download Zirn Chess again, then open the Zirn "
               "Chess app from the download.";
    return "Zirn Chess could not start.\n\nUnpack the whole download and start Zirn Chess from the unpacked folder, "
           "beside its assets folder.";
}

}  // namespace chess
