#pragma once

#include <optional>
#include <utility>

#include "board/hot_seat.h"

struct GLFWwindow;

namespace chess {

class MobileShell;

// The record behind the window's user pointer: where the input callbacks send their events.
struct WindowInput {
    MobileShell* shell = nullptr;
    HotSeat* board = nullptr;                    // the game session's board
    std::pair<double, double> lastCursor{0, 0};  // window coordinates
};

// The board command of a GLFW key: Esc, Q (Ctrl+Q with the Control modifier), R, B, N, U, F.
// Only the Control bit is looked at, and only for Q. Empty for every other key.
std::optional<Key> keyFor(int glfwKey, int mods);

// GLFW input callbacks; each reads the WindowInput through the window's user pointer.
void onCursorPosition(GLFWwindow* window, double x, double y);
void onCursorEnter(GLFWwindow* window, int entered);
void onMouseButton(GLFWwindow* window, int button, int action, int mods);
void onScroll(GLFWwindow* window, double xOffset, double yOffset);
void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);

}  // namespace chess
