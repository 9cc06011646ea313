#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace chess::bench {

// The text atlas that the build generates beside zirn-bench.
inline std::string generatedAtlasPath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return ((error ? std::filesystem::path("assets") : exe.parent_path() / "assets") / "ui" / "text-atlas.json")
        .string();
}

}  // namespace chess::bench
