#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chess::net {

// The SHA-256 digest of the whole input, in one call.
std::array<std::uint8_t, 32> sha256(std::string_view bytes);

}  // namespace chess::net
