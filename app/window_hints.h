#pragma once

namespace chess {

// The GLFW hints of the game's window, for the next glfwCreateWindow: an OpenGL 3.3 core
// context, forward compatible, 4x multisampling, depth without stencil (nothing draws with
// stencil, and a depth-only clear of a packed depth and stencil buffer cannot be a plain fill
// on a software rasteriser), and the window's application and class names. GLFW must be
// initialised.
void setWindowHints();

}  // namespace chess
