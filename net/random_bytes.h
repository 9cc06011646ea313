#pragma once

#include <cstddef>
#include <string>

namespace chess::net {

// n unpredictable bytes from the kernel (getrandom); throws std::runtime_error when it fails.
std::string randomBytes(std::size_t n);

}  // namespace chess::net
