#pragma once

namespace chess {

// The window's own framebuffer (framebuffer 0), drawn into by a window run whose context is
// current. The window system made it and knows its size; these only set up the drawing.

// Draws with the samples the window's framebuffer was made with.
void enableWindowMultisampling();

// Makes the window's framebuffer the target of drawing.
void bindWindowFramebuffer();

}  // namespace chess
