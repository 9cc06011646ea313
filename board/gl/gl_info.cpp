/*
 * Reads the current context's vendor and renderer strings, substituting "unknown" wherever
 * glGetString returns null.
 */
#include "board/gl/gl_info.h"

#include "board/gl/gl.h"

namespace chess {

GlStrings glInfo() {
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("unknown");
    };
    return {text(GL_VENDOR), text(GL_RENDERER)};
}

}  // namespace chess
