/*
 * Turns GLFW input callbacks into shell calls. Each callback finds its WindowInput through the
 * window's user pointer, so that pointer must point at a live WindowInput before any callback is
 * installed. lastCursor holds the position between events, while the button and scroll handlers
 * also ask GLFW for the current position.
 */
#include "app/window_input.h"

#define GLFW_INCLUDE_NONE  // no GL header: input needs none
#include <GLFW/glfw3.h>

#include <cstdint>

#include "ui/shell/mobile_shell.h"

namespace chess {
namespace {

WindowInput& inputOf(GLFWwindow* window) { return *static_cast<WindowInput*>(glfwGetWindowUserPointer(window)); }

}  // namespace

std::optional<Key> keyFor(int glfwKey, int mods) {
    switch (glfwKey) {
        case GLFW_KEY_ESCAPE: return Key::Esc;
        case GLFW_KEY_Q: return (mods & GLFW_MOD_CONTROL) ? Key::CtrlQ : Key::Q;
        case GLFW_KEY_R: return Key::R;
        case GLFW_KEY_B: return Key::B;
        case GLFW_KEY_N: return Key::N;
        case GLFW_KEY_U: return Key::U;
        case GLFW_KEY_F: return Key::F;
        default: return std::nullopt;
    }
}

void onCursorPosition(GLFWwindow* window, double x, double y) {
    WindowInput& input = inputOf(window);
    // Stored before the shell sees the move, so the button handler can pass this last reported
    // position next to the fresh one that it reads from GLFW.
    input.lastCursor = {x, y};
    input.shell->cursorMoved(x, y);
}

void onCursorEnter(GLFWwindow* window, int entered) {
    if (!entered) inputOf(window).shell->cursorLeft();
}

void onMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    WindowInput& input = inputOf(window);
    int width = 0, height = 0;
    glfwGetWindowSize(window, &width, &height);
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    input.shell->mouseButtonAt(action == GLFW_PRESS, input.lastCursor, width, height, x, y);
}

void onScroll(GLFWwindow* window, double, double yOffset) {
    WindowInput& input = inputOf(window);
    // A scroll event carries only offsets, so the position is taken from GLFW and stored as the
    // last cursor before the shell scrolls there.
    glfwGetCursorPos(window, &input.lastCursor.first, &input.lastCursor.second);
    input.shell->scroll(input.lastCursor.first, input.lastCursor.second, yOffset);
}

void onKey(GLFWwindow* window, int key, int, int action, int mods) {
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;  // a held key repeats
    const std::optional<Key> command = keyFor(key, mods);
    if (!command) return;
    WindowInput& input = inputOf(window);
    input.shell->key(*input.board, std::uint8_t(*command));
}

}  // namespace chess
