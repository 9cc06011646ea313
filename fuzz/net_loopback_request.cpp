// The loopback listener's reading of what a local client sends: the request line up to the
// first CR LF, and the redirect it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/loopback_listener.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return 0;
    (void)chess::net::callbackOfRequestLine(bytes.substr(0, end));
    return 0;
}
