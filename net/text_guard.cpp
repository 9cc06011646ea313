#include "net/text_guard.h"

#include <cstddef>

namespace chess::net {
namespace {

struct Character {
    char32_t code = 0;
    std::size_t length = 0;  // 0: the bytes do not begin a well-formed sequence
};

// The character at the start of the text, read as RFC 3629 has it: no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
Character firstCharacter(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    Character c;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        c = {char32_t(lead & 0x1F), 2};
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        c = {char32_t(lead & 0x0F), 3};
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        c = {char32_t(lead & 0x07), 4};
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < c.length) return {};
    for (std::size_t i = 1; i < c.length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        c.code = (c.code << 6) | (byte(i) & 0x3F);
    }
    if (c.code < least || c.code > 0x10FFFF || (c.code >= 0xD800 && c.code <= 0xDFFF)) return {};
    return c;
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string withoutControlBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Character c = firstCharacter(text);
        if (c.length == 0) {
            text.remove_prefix(1);  // a stray byte; the next one may begin a character again
            continue;
        }
        if (!isControl(c.code)) out += text.substr(0, c.length);
        text.remove_prefix(c.length);
    }
    return out;
}

std::string displayNameText(std::string_view text) {
    std::string name = withoutControlBytes(text);
    std::string_view rest = name;
    for (std::size_t i = 0; i < kDisplayNameCharacters && !rest.empty(); ++i)
        rest.remove_prefix(firstCharacter(rest).length);  // well-formed now: never 0
    name.resize(name.size() - rest.size());
    return name;
}

}  // namespace chess::net
