#pragma once

#include <filesystem>
#include <istream>
#include <string>

#include "app/run_options.h"
#include "rules/position.h"

namespace chess {

namespace ui {
struct TextAtlas;
}

struct ReplayRequest {
    std::string script;  // the script's path, as given
    std::filesystem::path assets;
    rules::Position start;
    int width = 1280;  // window and framebuffer size at the start
    int height = 960;
    OpponentOptions opponent;
};

// Plays a script of input events ("size", "move", "press", "release", "key", "wheel",
// "layout", one a line) through the shell and a board of its own, without a window, a GL
// context or the network. The computer's search runs at once after every event. Prints
// what the shell and the board report, then one PASS or FAIL line; returns the exit code.
int runReplay(const ReplayRequest& request);

// The same over a loaded atlas and an open script; `request.assets` is not read.
int runReplay(const ReplayRequest& request, const ui::TextAtlas& atlas, std::istream& script);

}  // namespace chess
