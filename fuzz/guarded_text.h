#pragma once

// What the text guard may let out, checked apart from the guard's own reading: well-formed
// UTF-8 by Unicode's table of well-formed byte sequences, holding no C0 control, DEL, C1
// control, line or paragraph separator, or bidirectional embedding, override or isolate.
#include <cstddef>
#include <string_view>

namespace chess::fuzz {

inline bool isGuardedText(std::string_view text) {
    const auto at = [&text](std::size_t i) -> unsigned {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x100;
    };
    const auto in = [](unsigned byte, unsigned low, unsigned high) { return byte >= low && byte <= high; };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned b0 = at(i), b1 = at(i + 1), b2 = at(i + 2), b3 = at(i + 3);
        std::size_t length = 0;
        if (b0 < 0x80)
            length = b0 >= 0x20 && b0 != 0x7F ? 1 : 0;
        else if (in(b0, 0xC2, 0xDF))
            length = in(b1, 0x80, 0xBF) && !(b0 == 0xC2 && b1 <= 0x9F) ? 2 : 0;
        else if (in(b0, 0xE0, 0xEF)) {
            const bool second = b0 == 0xE0 ? in(b1, 0xA0, 0xBF) : b0 == 0xED ? in(b1, 0x80, 0x9F) : in(b1, 0x80, 0xBF);
            const bool control = b0 == 0xE2 && ((b1 == 0x80 && in(b2, 0xA8, 0xAE)) || (b1 == 0x81 && in(b2, 0xA6, 0xA9)));
            length = second && in(b2, 0x80, 0xBF) && !control ? 3 : 0;
        } else if (in(b0, 0xF0, 0xF4)) {
            const bool second = b0 == 0xF0 ? in(b1, 0x90, 0xBF) : b0 == 0xF4 ? in(b1, 0x80, 0x8F) : in(b1, 0x80, 0xBF);
            length = second && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
        }
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The number of characters of well-formed UTF-8: the bytes that are not continuation bytes.
inline std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace chess::fuzz
