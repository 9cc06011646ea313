// Ids from the service's answers as path segments: the segment never holds a byte that ends or
// leaves the segment, and is never a dot segment that URL resolution would fold.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/url_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view id(reinterpret_cast<const char*>(data), size);
    const std::string segment = chess::net::pathSegment(id);
    if (segment == "." || segment == "..") std::abort();
    for (const char c : segment) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '%';
        if (!plain) std::abort();
    }
    return 0;
}
