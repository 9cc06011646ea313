#pragma once

#include <string>

#include "ui/text/text_atlas.h"

namespace chess::ui::testing {

// A hand-made atlas with one font unit per pixel at a pixel size of 10: 'a' and 'b'
// advance 10, 'W' 20, the space 5 and the fallback U+FFFD 7; the pairs "ab" -2,
// "a " -1 and " b" -1 kern.
inline std::string smallAtlasJson() {
    return R"({
  "format": "zirn-chess text atlas 1",
  "unitsPerEm": 10, "ascender": 8, "descender": -2,
  "emPx": 10, "spreadPx": 2, "onEdge": 128, "distanceScale": 64, "size": 64,
  "copyright": "made for the tests", "license": "none",
  "fallback": 65533,
  "glyphs": [
    [65533, 7, 0, 0, 6, 10, 0, -8],
    [32, 5, 0, 0, 0, 0, 0, 0],
    [97, 10, 8, 0, 10, 10, 0, -8],
    [98, 10, 20, 0, 10, 12, 0, -10],
    [87, 20, 32, 0, 20, 10, 0, -8]
  ],
  "kerning": [[97, 98, -2], [97, 32, -1], [32, 98, -1]]
})";
}

inline TextAtlas smallAtlas() {
    const std::string json = smallAtlasJson();
    return parseTextAtlas(json.size(), json.data());
}

}  // namespace chess::ui::testing
