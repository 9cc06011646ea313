#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "ui/text/text_atlas.h"

namespace chess::ui::testing {

// The DejaVu Sans atlas that the build generates, parsed once; its image is not read.
inline const TextAtlas& generatedAtlas() {
    static const TextAtlas atlas = [] {
        const std::string path = ZIRN_BUILD_DIR "/assets/ui/text-atlas.json";
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("generated atlas missing: " + path);
        const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return parseTextAtlas(json.size(), json.data());
    }();
    return atlas;
}

}  // namespace chess::ui::testing
