#pragma once

#include <filesystem>
#include <string>

#include "app/run_options.h"
#include "rules/position.h"

namespace chess {

struct WindowRequest {
    std::filesystem::path assets;
    rules::Position start;
    int width = 1280;  // window size, screen coordinates
    int height = 960;
    int frames = 0;          // 0: until the window is closed
    std::string screenshot;  // empty: none; else the last frame goes there as PNG
    OpponentOptions opponent;
    AccountOptions account;
};

// The game in a GLFW window with an OpenGL 3.3 core context: the 3D board, the shell over it
// and the frame loop, until the window is closed, Ctrl+Q is pressed or the frame limit is
// reached. Prints the build, info, status and trace lines and one PASS or FAIL line; returns
// the exit code, 0 or 1.
int runWindow(const WindowRequest& request);

}  // namespace chess
