#pragma once

#include <string>
#include <string_view>

namespace chess::net {

// An outside text (a provider's error code, a token claim, a callback value) without the bytes
// below 0x20 and 0x7F, so that it cannot break or forge a log line. Other bytes, UTF-8
// included, stay.
std::string withoutControlBytes(std::string_view text);

}  // namespace chess::net
