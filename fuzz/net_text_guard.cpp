// The text guard on any bytes: what it gives is guarded text, made of the input's bytes in
// their order, left alone by a second pass, and the whole input when that was printable ASCII.
// A display name is the guarded text's first characters, up to a name's length.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/guarded_text.h"
#include "net/text_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string out = chess::net::withoutControlBytes(in);
    if (!chess::fuzz::isGuardedText(out)) std::abort();
    std::size_t from = 0;  // each byte of the output is found in the input after the one before
    for (const char c : out) {
        from = in.find(c, from);
        if (from == std::string_view::npos) std::abort();
        ++from;
    }
    if (chess::net::withoutControlBytes(out) != out) std::abort();
    const bool printableAscii = std::all_of(in.begin(), in.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (printableAscii && out != in) std::abort();
    using chess::net::kDisplayNameCharacters;
    const std::string name = chess::net::displayNameText(in);
    if (!out.starts_with(name) || !chess::fuzz::isGuardedText(name)) std::abort();
    if (chess::fuzz::characterCount(name) != std::min(chess::fuzz::characterCount(out), kDisplayNameCharacters))
        std::abort();
    return 0;
}
