#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "rules/piece.h"
#include "rules/search.h"

namespace chess {

// Who the computer plays and how hard it searches; filled by main, read by every mode.
struct OpponentOptions {
    std::optional<rules::Color> side;  // empty: two players at one board
    rules::SearchLimits limits{4, 1000, nullptr};
};

// The account settings of a window run; empty texts mean the built-in endpoints and file.
struct AccountOptions {
    std::string issuer;
    std::filesystem::path tokenStore;
    bool browserPrint = false;  // print the login address instead of opening the browser
    std::string apiBase;
};

// "zirn-chess: FAIL " + text on standard output; returns 1, the exit code of a failed mode.
int printFail(std::string_view text);

// "build: commit <revision> clean", flushed.
void printBuildLine();

// "gl: <vendor> / <renderer>" of the current context.
void printGlLine();

// "opponent: <side> depth N bound <ms>ms|none"; nothing when no side is set.
void printOpponentLine(const OpponentOptions& options);

}  // namespace chess
