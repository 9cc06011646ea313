/*
 * Picks the asset directory beside the running executable, falling back to relative "assets" when
 * that path is unknown.
 */
#include "app/asset_directory.h"

#include "app/platform.h"
#include "board/assets/asset_source.h"

namespace chess {

std::filesystem::path defaultAssetDirectory() {
    const std::filesystem::path executable = platform::executablePath();
    if (executable.empty()) return "assets";
    return defaultAssetDirectoryFor(executable);
}

}  // namespace chess
