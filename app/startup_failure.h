#pragma once

#include <string>

namespace chess {

// The text alone when the detail is empty, else the text, a newline and the detail.
std::string joinLines(const std::string& text, const std::string& detail);

// GLFW's error callback: keeps "glfw error <code>: <description>" as the last GLFW error and
// writes it to standard error after "zirn-chess: ".
void glfwErrorCallback(int code, const char* description);
// The last GLFW error text; empty until GLFW reports one. Main thread only.
const std::string& lastGlfwError();

// A window run that cannot go on: the FAIL line with the reason, then the user's message
// (the reason and the last GLFW error as its detail) through the platform's message hook.
// Returns 1, the run's exit code.
int failStartup(const std::string& reason, const std::string& userText);

// The user texts of the start-up failures.
inline constexpr const char* kNoWindowText = "Zirn Chess could not open its window.";
inline constexpr const char* kNoDriverText =
    "Zirn Chess needs a graphics driver with OpenGL 3.3 and could not find one.\n\n"
    "Install the current driver for your graphics card from its maker, then start Zirn Chess again.";

}  // namespace chess
