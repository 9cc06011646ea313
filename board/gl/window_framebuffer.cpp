/*
 * Two GL state calls for drawing into framebuffer 0, the window's.
 */
#include "board/gl/window_framebuffer.h"

#include "board/gl/gl.h"

namespace chess {

void enableWindowMultisampling() { glEnable(GL_MULTISAMPLE); }

void bindWindowFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

}  // namespace chess
