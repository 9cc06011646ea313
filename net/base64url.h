#pragma once

// base64url text without padding (RFC 4648, section 5), as PKCE and ID tokens use it.
#include <optional>
#include <string>
#include <string_view>

namespace chess::net {

std::string base64UrlEncode(std::string_view bytes);

// Trailing "=" are ignored and leftover bits are not checked; any byte outside the alphabet, or
// a length that leaves one character over, gives nothing.
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace chess::net
