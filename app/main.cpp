/*
 * Starts the program: parses the command line, reads the optional start position, then runs
 * exactly one of a pick-out render, a replay or the window.
 */
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/asset_directory.h"
#include "app/command_line.h"
#include "app/pick_out.h"
#include "app/platform.h"
#include "app/replay.h"
#include "app/run_options.h"
#include "app/visible_text.h"
#include "app/window_run.h"
#include "board/gl/heap.h"
#include "rules/notation.h"

int main(int argc, char** argv) {
    using namespace chess;
    platform::startUp();
    retainFreedHeapMemory();

    CommandLine options;
    // Set before parsing so that --assets can override it.
    options.assets = defaultAssetDirectory();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Help, version and usage errors end here with their exit code.
    if (std::optional<int> exitCode = parseCommandLine(args, options)) return *exitCode;

    rules::Position start = rules::startPosition();
    if (options.fen) {
        std::string message;
        std::optional<rules::Position> position = rules::parseFen(*options.fen, &message);
        // A rejected FEN is reported through printFail rather than as a usage error.
        if (!position) return printFail("invalid FEN: " + visibleControlBytes(message));
        start = *position;
    }

    // Pick-out comes before replay; parseCommandLine has already refused the two together.
    if (!options.pickOut.empty())
        return runPickOut(
            {options.assets, start, options.width, options.height, options.scale, options.pickSide, options.pickOut});
    if (!options.replay.empty())
        return runReplay({options.replay, options.assets, start, options.width, options.height, options.opponent});
    return runWindow({options.assets, start, options.width, options.height, options.frames, options.screenshot,
                      options.opponent, options.account});
}
