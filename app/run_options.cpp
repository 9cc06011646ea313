/*
 * Writes the one-line reports that the modes print on standard output: the FAIL line, which also
 * returns the failed mode's exit code, and the build, GL and opponent lines.
 */
#include "app/run_options.h"

#include <iostream>

#include "app/build_info.h"
#include "board/gl/gl_info.h"

namespace chess {

int printFail(std::string_view text) {
    std::cout << "zirn-chess: FAIL " << text << '\n';
    return 1;
}

void printBuildLine() { std::cout << "build: commit " << kBuildRevision << " clean" << std::endl; }

void printGlLine() {
    const GlStrings gl = glInfo();
    std::cout << "gl: " << gl.vendor << " / " << gl.renderer << '\n';
}

void printOpponentLine(const OpponentOptions& options) {
    if (!options.side) return;
    std::cout << "opponent: " << (*options.side == rules::Color::White ? "white" : "black") << " depth "
              << options.limits.depth << " bound ";
    // A time bound of zero or below prints as "none"; a bound of 1000 prints as "1000ms".
    if (options.limits.timeMs <= 0)
        std::cout << "none";
    else
        std::cout << options.limits.timeMs << "ms";
    std::cout << '\n';
}

}  // namespace chess
