#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_options.h"
#include "rules/piece.h"

namespace chess {

// Everything the command line sets, with the defaults of a plain start.
struct CommandLine {
    std::filesystem::path assets;
    int width = 1280;
    int height = 960;
    int frames = 0;  // 0: no limit
    std::string screenshot;
    std::string replay;
    std::string pickOut;
    std::optional<std::string> fen;
    rules::Color pickSide = rules::Color::White;
    float scale = 1.0f;
    OpponentOptions opponent;
    AccountOptions account;
    std::vector<std::string> given;  // accepted option names, in order
};

// Walks args (the arguments after the program name) as (option, value) pairs into
// options, which holds the defaults on entry, and checks how they combine. Returns the exit
// code when main must end here: 0 after --help or --version, 2 after a usage error.
std::optional<int> parseCommandLine(const std::vector<std::string_view>& args, CommandLine& options);

// "zirn-chess: " + message and the usage text on standard error; returns 2.
int usageError(std::string_view message);
std::string_view usageText();

// An optional "-" and decimal digits only, within [min, max].
std::optional<int> parseWholeNumber(std::string_view text, int min, int max);

// A float read the way strtof reads it: leading blanks skipped, trailing text ignored.
// Empty when no number can be read or it lies outside a float's range.
std::optional<float> parseFloatPrefix(const std::string& text);

}  // namespace chess
