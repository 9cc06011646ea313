/*
 * Sets the creation hints for the game's window before glfwCreateWindow; the X11 class and
 * instance names are always set, and the Wayland app id only where the header defines its hint.
 */
#include "app/window_hints.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace chess {

void setWindowHints() {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
#ifdef GLFW_WAYLAND_APP_ID  // GLFW 3.4 and later
    glfwWindowHintString(GLFW_WAYLAND_APP_ID, "zirn-chess");
#endif
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "zirn-chess");
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "zirn-chess");
}

}  // namespace chess
