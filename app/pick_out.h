#pragma once

#include <filesystem>
#include <string>

#include "rules/piece.h"
#include "rules/position.h"

namespace chess {

struct PickOutRequest {
    std::filesystem::path assets;
    rules::Position start;
    int width = 1280;
    int height = 960;
    float scale = 1.0f;  // pointer scale, pixels per point
    rules::Color side = rules::Color::White;
    std::string path;  // where the PNG goes, as given
};

// Renders the square-index image of the position headless through EGL, as the board's
// camera sees it, and writes it as PNG. Prints the build, "gl: " and "camera: " lines and one
// PASS or FAIL line; returns the exit code.
int runPickOut(const PickOutRequest& request);

}  // namespace chess
