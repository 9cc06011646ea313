// The base64url decoder on any bytes, and both directions of the round trip.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/base64url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace chess::net;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto decoded = base64UrlDecode(bytes)) {
        if (base64UrlDecode(base64UrlEncode(*decoded)) != *decoded) std::abort();
    }
    if (base64UrlDecode(base64UrlEncode(bytes)) != std::string(bytes)) std::abort();
    return 0;
}
