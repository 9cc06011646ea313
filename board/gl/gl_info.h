#pragma once

#include <string>

namespace chess {

struct GlStrings {
    std::string vendor;
    std::string renderer;
};

// GL_VENDOR and GL_RENDERER of the current context; "unknown" where GL gives none.
GlStrings glInfo();

}  // namespace chess
