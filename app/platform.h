#pragma once

#include <filesystem>
#include <string>

// The few ways the application reaches the operating system outside GLFW and OpenGL.
namespace chess::platform {

// Hands the address to the desktop's URL opener (xdg-open) as one argument and returns
// at once: empty once the child has started, else "xdg-open: " and the reason.
std::string openUrl(const std::string& address);

// The running executable's path, or an empty path when it cannot be found.
std::filesystem::path executablePath();

// OpenGL is linked directly here, so there is nothing to load.
bool loadGl();

// Start-up hook, called before any argument is read: the process ignores SIGPIPE.
void startUp();

// The user-facing message hook of a failed window run; the FAIL line on standard output
// is the only report on Linux.
void showMessage(const std::string& title, const std::string& message, const std::string& detail);

}  // namespace chess::platform
