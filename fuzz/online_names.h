#pragma once

// Checks shared by the fuzz targets of the game service's readers: a name that reached a record
// went through the text guard, and an id that a reader must not let through empty is not.
#include <cstdlib>
#include <string>

#include "fuzz/guarded_text.h"

namespace chess::fuzz {

inline void checkName(const std::string& name) {
    if (!isGuardedText(name)) std::abort();
}

inline void checkId(const std::string& id) {
    if (id.empty()) std::abort();
}

}  // namespace chess::fuzz
