/*
 * Keeps the last GLFW error in a function-local static and turns a start-up failure into a FAIL
 * line plus a user message that carries the reason and that error as its detail.
 */
#include "app/startup_failure.h"

#include <iostream>

#include "app/platform.h"
#include "app/run_options.h"

namespace chess {
namespace {

std::string& lastError() {
    static std::string text;
    return text;
}

}  // namespace

std::string joinLines(const std::string& text, const std::string& detail) {
    return detail.empty() ? text : text + "\n" + detail;
}

void glfwErrorCallback(int code, const char* description) {
    lastError() = "glfw error " + std::to_string(code) + ": " + (description ? description : "");
    std::cerr << "zirn-chess: " << lastError() << '\n';
}

const std::string& lastGlfwError() { return lastError(); }

int failStartup(const std::string& reason, const std::string& userText) {
    printFail(reason);
    // Flushed before the message hook runs, so the FAIL line is already on standard output
    // whatever the hook does.
    std::cout.flush();
    platform::showMessage("Zirn Chess", userText, joinLines(reason, lastGlfwError()));
    return 1;
}

}  // namespace chess
