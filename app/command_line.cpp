/*
 * Turns the program's arguments into a CommandLine and decides whether main must stop early.
 * parseCommandLine walks the arguments in (option, value) pairs and looks each name up in the
 * option table. The entry's check either stores the value or answers a message, and a message
 * becomes a usage error with exit code 2. Once every pair is accepted, it checks the mode rules: a
 * pick-out run and a replay each take only their own options, and --side needs --pick-out. Help
 * and version print to standard output and end with 0.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/build_info.h"
#include "app/visible_text.h"

namespace chess {
namespace {

// Printed for --help and after every usage error. It describes only the player's options; the
// table below also accepts --frames, --screenshot, --replay, --pick-out, --scale, --side and the
// account options.
constexpr std::string_view kUsage =
    "usage: zirn-chess [--opponent none|white|black] [--depth N] [--time-ms N] [--fen FEN]\n"
    "                  [--width N] [--height N] [--assets DIR]\n"
    "       zirn-chess --help | --version\n"
    "\n"
    "Zirn Chess is chess on a 3D board, for two players at one machine or for one\n"
    "player against the computer. Click a piece of the side to move, then one of the\n"
    "highlighted squares. A pawn that reaches the last rank opens a choice of four\n"
    "pieces on the board. Keys: Esc deselects, u undoes, f turns the camera to the\n"
    "other side, r resets it, q r b n choose the promotion piece while the choice is\n"
    "open, Ctrl+Q quits. Dragging orbits the camera and the wheel zooms. Undo, Flip\n"
    "and Reset beside the board do what u, f and r do; Menu chooses who the computer\n"
    "plays and how strongly, logs in to your Zirn Chess account in the browser, and\n"
    "shows how to play and the privacy address. Logged in, Multiplayer lists the\n"
    "other players, whom you can challenge; games are played from Your games, where\n"
    "an online game has Resign in place of Undo and u does nothing.\n"
    "\n"
    "  --opponent SIDE  the computer plays that side and you play the other; none\n"
    "                   (the default) is for two players\n"
    "  --depth N        search depth in half-moves, 1-64 (default 4)\n"
    "  --time-ms N      search time bound in milliseconds (default 1000, 0 no limit)\n"
    "                   While the computer thinks, its half of the board frame pulses\n"
    "                   and the board ignores clicks; u against it takes back its\n"
    "                   reply and your move.\n"
    "  --fen FEN        start from this position in FEN instead of the start\n"
    "                   position; a finished one opens as a finished game\n"
    "  --width N, --height N\n"
    "                   window size in pixels (default 1280 x 960)\n"
    "  --assets DIR     the directory holding board/ and pieces/ (default assets/\n"
    "                   beside the program)\n"
    "\n"
    "Exits: 0 ok, 1 error (including a rejected FEN), 2 usage.\n";

using Check = std::optional<std::string> (*)(std::string_view option, std::string_view value, CommandLine&);

// Stores a number within [min, max] in out and answers nullopt, or leaves out unchanged and
// answers the given message; e.g. "70" for --depth (1 to 64) answers the message and the depth
// keeps its default of 4.
std::optional<std::string> wholeNumber(std::string_view value, int min, int max, int& out, std::string message) {
    std::optional<int> number = parseWholeNumber(value, min, max);
    if (!number) return message;
    out = *number;
    return std::nullopt;
}

// Shared by --width and --height, with the message built from the option's own name, so "--width
// abc" reports "--width must be a whole number from 16 to 8192".
std::optional<std::string> size(std::string_view option, std::string_view value, int& out) {
    return wholeNumber(value, 16, 8192, out, std::string(option) + " must be a whole number from 16 to 8192");
}

// One table entry: the exact name compared with the argument and the check that consumes the
// argument after it.
struct Option {
    std::string_view name;
    Check check;
};

// Each check stores a good value and answers the message for a bad one.
const Option kOptions[] = {
    {"--fen",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         // The FEN is stored unchecked; main parses it later, and a bad one exits through
         // printFail rather than as a usage error.
         o.fen = std::string(v);
         return std::nullopt;
     }},
    {"--width", [](std::string_view n, std::string_view v, CommandLine& o) { return size(n, v, o.width); }},
    {"--height", [](std::string_view n, std::string_view v, CommandLine& o) { return size(n, v, o.height); }},
    {"--frames",
     [](std::string_view, std::string_view v, CommandLine& o) {
         // 0 means no frame limit; a screenshot later raises 0 to 1.
         return wholeNumber(v, 0, 100000, o.frames, "--frames must be a whole number from 0 to 100000");
     }},
    {"--screenshot",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         o.screenshot = std::string(v);
         return std::nullopt;
     }},
    {"--replay",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         o.replay = std::string(v);
         return std::nullopt;
     }},
    {"--opponent",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         // Options apply in order and a repeat overwrites, so "none" clears a side set by an
         // earlier --opponent.
         if (v == "none")
             o.opponent.side.reset();
         else if (v == "white")
             o.opponent.side = rules::Color::White;
         else if (v == "black")
             o.opponent.side = rules::Color::Black;
         else
             return "--opponent must be none, white or black";
         return std::nullopt;
     }},
    {"--depth",
     [](std::string_view, std::string_view v, CommandLine& o) {
         return wholeNumber(v, 1, 64, o.opponent.limits.depth, "--depth must be a whole number from 1 to 64");
     }},
    {"--time-ms",
     [](std::string_view, std::string_view v, CommandLine& o) {
         // The upper bound is one hour in milliseconds; 0 is accepted, and the usage text calls it
         // no limit.
         return wholeNumber(v, 0, 3600000, o.opponent.limits.timeMs,
                            "--time-ms must be a whole number from 0 to 3600000");
     }},
    {"--pick-out",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         o.pickOut = std::string(v);
         return std::nullopt;
     }},
    {"--scale",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         // Unlike the whole-number options, --scale takes any leading float and ignores the rest,
         // so "1.5x" gives 1.5; the pick-out run decides later whether the scale is usable.
         std::optional<float> scale = parseFloatPrefix(std::string(v));
         if (!scale) return "--scale needs a number";
         o.scale = *scale;
         return std::nullopt;
     }},
    {"--side",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         if (v == "white")
             o.pickSide = rules::Color::White;
         else if (v == "black")
             o.pickSide = rules::Color::Black;
         else
             return "--side must be white or black";
         return std::nullopt;
     }},
    {"--assets",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         o.assets = std::filesystem::path(v);
         return std::nullopt;
     }},
    {"--auth-store",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         o.account.tokenStore = std::filesystem::path(v);
         return std::nullopt;
     }},
    {"--auth-issuer",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         o.account.issuer = std::string(v);
         return std::nullopt;
     }},
    {"--api",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         o.account.apiBase = std::string(v);
         return std::nullopt;
     }},
    {"--browser",
     [](std::string_view, std::string_view v, CommandLine& o) -> std::optional<std::string> {
         // Only the two words pass; browserPrint is set either way, so a later "system" undoes an
         // earlier "print".
         if (v != "print" && v != "system") return "--browser must be print or system";
         o.account.browserPrint = v == "print";
         return std::nullopt;
     }},
};

// The options a pick-out run and a replay understand; anything else given with one is a
// usage error, rather than an option taken and silently ignored.
constexpr std::string_view kPickOutOptions[] = {"--pick-out", "--fen",   "--width", "--height",
                                                "--assets",   "--scale", "--side"};
// A replay runs with the computer's side and limits, so the opponent options are allowed here,
// while the account and capture options are not.
constexpr std::string_view kReplayOptions[] = {"--replay", "--fen",      "--width", "--height",
                                               "--assets", "--opponent", "--depth", "--time-ms"};

// The first given option that the mode does not understand.
template <std::size_t N>
std::optional<std::string> notUnderstood(const std::vector<std::string>& given, const std::string_view (&mode)[N]) {
    // given holds each accepted name in command-line order, so the first one outside the mode is
    // named; e.g. "--pick-out x --depth 3" answers "--depth".
    for (const std::string& option : given)
        if (std::find(std::begin(mode), std::end(mode), option) == std::end(mode)) return option;
    return std::nullopt;
}

}  // namespace

std::string_view usageText() { return kUsage; }

// The message comes before the full usage text on standard error; parseCommandLine hands the 2
// back, and main returns it.
int usageError(std::string_view message) {
    std::cerr << "zirn-chess: " << message << '\n' << kUsage << std::flush;
    return 2;
}

std::optional<int> parseWholeNumber(std::string_view text, int min, int max) {
    // Only an optional single leading '-' followed by at least one ASCII digit passes, so "+5", "
    // 5" and a bare "-" are refused before from_chars runs.
    std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    // Digits beyond int's range, e.g. "99999999999", make from_chars report result_out_of_range,
    // which the next test turns into empty.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses a partial read; the bounds are inclusive, e.g. "0" is fine for
    // --time-ms but not for --depth.
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

std::optional<float> parseFloatPrefix(const std::string& text) {
    char* end = nullptr;
    // errno is cleared first because strtof sets it only on failure; a value too large for a
    // float, e.g. "1e40", leaves ERANGE and is refused.
    errno = 0;
    float value = std::strtof(text.c_str(), &end);
    // end still at the start means nothing was read, e.g. "" or "abc"; strtof skips leading
    // blanks, so " 2" gives 2.
    if (end == text.c_str() || errno == ERANGE) return std::nullopt;
    return value;
}

std::optional<int> parseCommandLine(const std::vector<std::string_view>& args, CommandLine& options) {
    // Steps two at a time because every table option takes exactly one value, so args[i] is always
    // taken as a name and args[i + 1] as its value.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        std::string_view option = args[i];
        // Help and version are recognised only in a name position; e.g. in "--fen --help" the word
        // --help is the FEN's value and no help is printed.
        if (option == "-h" || option == "--help") {
            std::cout << kUsage << std::flush;
            return 0;
        }
        if (option == "--version") {
            std::cout << "zirn-chess " << kVersion << '\n' << std::flush;
            return 0;
        }
        // Exact lookup by name: there are no abbreviations and no --name=value form.
        const Option* known =
            std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& o) { return o.name == option; });
        if (known == std::end(kOptions)) return usageError("unknown argument " + visibleControlBytes(option));
        // A name in the last position has no value, e.g. a lone "--depth".
        if (i + 1 == args.size()) return usageError(std::string(option) + " needs a value");
        // Recorded before its check runs, once per use, so the mode rules below see repeated
        // options too.
        options.given.emplace_back(option);
        if (std::optional<std::string> message = known->check(option, args[i + 1], options))
            return usageError(*message);
    }

    // The mode rules run only after every pair is accepted, so a bad value is reported before a
    // bad combination. A pick-out takes precedence: given both, "--replay" is named as not
    // combining.
    if (!options.pickOut.empty()) {
        if (std::optional<std::string> other = notUnderstood(options.given, kPickOutOptions))
            return usageError("--pick-out does not combine with " + *other);
    } else if (std::find(options.given.begin(), options.given.end(), "--side") != options.given.end()) {
        return usageError("--side combines only with --pick-out");
    } else if (!options.replay.empty()) {
        // E.g. "--replay f --frames 10" fails on --frames.
        if (std::optional<std::string> other = notUnderstood(options.given, kReplayOptions))
            return usageError("--replay does not combine with " + *other);
    }
    // A screenshot needs at least one drawn frame, so an unlimited run (0) becomes a single frame;
    // an explicit count above 0 is kept.
    if (!options.screenshot.empty() && options.frames == 0) options.frames = 1;
    return std::nullopt;
}

}  // namespace chess
