/*
 * Converts bytes to and from base64url text without padding. The encoder maps each three bytes to
 * four characters, and the decoder feeds six bits per character into a bit buffer that gives up
 * one byte for every eight bits collected.
 */
#include "net/base64url.h"

#include <cstdint>

namespace chess::net {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::string base64UrlEncode(std::string_view bytes) {
    std::string out;
    // Four characters per three bytes, rounded up: 4 bytes need (16 + 2) / 3 = 6 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    auto byteAt = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One leftover byte gives two characters, its top six bits and its low two bits shifted
        // up; 0xFF gives "_w".
        out += kAlphabet[byteAt(i) >> 2];
        out += kAlphabet[(byteAt(i) & 3) << 4];
    } else if (rest == 2) {
        const std::uint32_t group = byteAt(i) << 8 | byteAt(i + 1);
        out += kAlphabet[group >> 10];
        out += kAlphabet[(group >> 4) & 63];
        out += kAlphabet[(group & 15) << 2];
    }
    return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // One leftover character carries only six bits, which is less than a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t pending = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        // Masking keeps the buffer at 24 bits so the shift cannot overflow; only the bits still
        // pending matter.
        pending = (pending << 6 | static_cast<std::uint32_t>(value)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((pending >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace chess::net
