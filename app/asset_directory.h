#pragma once

#include <filesystem>

namespace chess {

// The asset directory of this installation: defaultAssetDirectoryFor the running
// executable, or the relative path "assets" when the executable's path is unknown.
std::filesystem::path defaultAssetDirectory();

}  // namespace chess
