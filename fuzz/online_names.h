#pragma once

// Checks shared by the fuzz targets of the game service's readers: a name that reached a record
// holds no control byte, and an id that a reader must not let through empty is not.
#include <cstdlib>
#include <string>

namespace chess::fuzz {

inline void checkName(const std::string& name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}

inline void checkId(const std::string& id) {
    if (id.empty()) std::abort();
}

}  // namespace chess::fuzz
