#pragma once

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "ui/text/text_atlas.h"

namespace chess::bench {

// The text atlas that the build generates beside zirn-bench.
inline std::string generatedAtlasPath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return ((error ? std::filesystem::path("assets") : exe.parent_path() / "assets") / "ui" / "text-atlas.json")
        .string();
}

// The atlas read from its JSON file; nothing, after a line on standard error, when it cannot be.
inline std::optional<ui::TextAtlas> loadAtlas(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zirn-bench: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return ui::parseTextAtlas(json.size(), json.data());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zirn-bench: %s\n", e.what());
        return std::nullopt;
    }
}

}  // namespace chess::bench
