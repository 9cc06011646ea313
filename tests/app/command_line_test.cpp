/*
 * Runs the built program with scripted argument lists and checks its exit code and the first line
 * of the stream it wrote, then calls the parsing helpers directly. Each table case goes through
 * runProgram, which strips any display from the environment. Every accepted command line without a
 * harness mode therefore ends in the window failure, which the Window cases check as a two-line
 * output plus a GLFW message. Separate tests pin the whole usage text, the fields one walk fills,
 * and the number readers the option values pass through.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/notation.h"
#include "tests/app/program_run.h"

namespace chess {
namespace {

using testing::kProgram;
using testing::ProgramRun;
using testing::runProgram;

// Help prints this as the first line on standard output. A usage error prints its own message
// first and the usage text after it on standard error.
constexpr const char* kUsageLine =
    "usage: zirn-chess [--opponent none|white|black] [--depth N] [--time-ms N] [--fen FEN]";
// Every accepted command line without a harness mode opens the window; without a display
// (as these runs are) that ends with this line after the build line, and a GLFW error on
// standard error.
constexpr const char* kNoWindow = "zirn-chess: FAIL glfwInit: no window system (set DISPLAY, or run under xvfb-run)";

// Takes the expected failure line from the rules library's own message, so the cases follow the
// parser's wording; the EXPECT_FALSE also checks that the text really is refused.
std::string invalidFen(const std::string& text) {
    std::string message;
    EXPECT_FALSE(rules::parseFen(text, &message));
    return "zirn-chess: FAIL invalid FEN: " + message;
}

// Out and Err compare the first line of that stream and require the other stream to be empty;
// Window checks exactly two output lines and a GLFW message on standard error instead.
enum Stream { Out, Err, Window };  // Window: kNoWindow after the build line

// exitCode follows the usage text's last line: 0 ok, 1 error (a rejected FEN included), 2 usage.
struct Case {
    std::vector<std::string> args;
    int exitCode;
    Stream stream;
    std::string firstLine;
};

TEST(CommandLine, EveryMessageOfTheArgumentWalkFromTheRealProgram) {
    // Shared by every depth case, since empty, signed, padded, trailing-text and overflowing
    // values all get the same message.
    const std::string depth = "zirn-chess: --depth must be a whole number from 1 to 64";
    // The walk reads left to right and stops at help, version or the first bad value. So {--depth
    // 0 --version} fails with exit 2, while {--depth 5 --version x} prints the version. The
    // position is read only after the walk, so {--fen x --bogus} reports the unknown argument
    // rather than the FEN. Leading zeros pass ("064" is 64), and a scale needs only a numeric
    // prefix ("1.5x").
    const Case cases[] = {
        // Help and version end the walk at once, and consume the argument after them unchecked.
        {{"--help"}, 0, Out, kUsageLine},
        {{"-h", "--width", "5"}, 0, Out, kUsageLine},
        {{"--help", "--width", "5"}, 0, Out, kUsageLine},
        {{"--version"}, 0, Out, "zirn-chess 1.6.2"},
        {{"--version", "--bogus"}, 0, Out, "zirn-chess 1.6.2"},
        {{"--depth", "5", "--version", "x"}, 0, Out, "zirn-chess 1.6.2"},
        {{"--depth", "0", "--version"}, 2, Err, depth},
        // Unknown options and missing values.
        {{"--bogus", "1"}, 2, Err, "zirn-chess: unknown argument --bogus"},
        {{"--fen", "x", "--bogus"}, 2, Err, "zirn-chess: unknown argument --bogus"},
        {{"--depth"}, 2, Err, "zirn-chess: --depth needs a value"},
        {{"--width", "800", "--fen"}, 2, Err, "zirn-chess: --fen needs a value"},
        {{"e2e4"}, 2, Err, "zirn-chess: unknown argument e2e4"},
        // Values: the first bad one ends the walk.
        {{"--opponent", "--depth", "5"}, 2, Err, "zirn-chess: --opponent must be none, white or black"},
        {{"--opponent", "White"}, 2, Err, "zirn-chess: --opponent must be none, white or black"},
        {{"--depth", "0"}, 2, Err, depth},
        {{"--depth", "+4"}, 2, Err, depth},
        {{"--depth", "4x"}, 2, Err, depth},
        {{"--depth", ""}, 2, Err, depth},
        {{"--depth", " 4"}, 2, Err, depth},
        {{"--depth", "65"}, 2, Err, depth},
        {{"--depth", "99999999999999999999"}, 2, Err, depth},
        {{"--depth", "064"}, 1, Window, kNoWindow},
        {{"--width", "8192"}, 1, Window, kNoWindow},
        {{"--width", "8193"}, 2, Err, "zirn-chess: --width must be a whole number from 16 to 8192"},
        {{"--height", "15"}, 2, Err, "zirn-chess: --height must be a whole number from 16 to 8192"},
        {{"--height", "-16"}, 2, Err, "zirn-chess: --height must be a whole number from 16 to 8192"},
        {{"--frames", "100001"}, 2, Err, "zirn-chess: --frames must be a whole number from 0 to 100000"},
        {{"--frames", "0", "--screenshot", "shot.png"}, 1, Window, kNoWindow},
        {{"--time-ms", "3600001"}, 2, Err, "zirn-chess: --time-ms must be a whole number from 0 to 3600000"},
        {{"--time-ms", "0", "--opponent", "white", "--opponent", "none"}, 1, Window, kNoWindow},
        {{"--scale", "abc"}, 2, Err, "zirn-chess: --scale needs a number"},
        {{"--scale", ""}, 2, Err, "zirn-chess: --scale needs a number"},
        {{"--scale", "1e99"}, 2, Err, "zirn-chess: --scale needs a number"},
        {{"--scale", "1.5x"}, 1, Window, kNoWindow},
        {{"--browser", "firefox"}, 2, Err, "zirn-chess: --browser must be print or system"},
        {{"--auth-issuer", "https://id.example", "--api", "https://games.example/api/v1", "--auth-store", "",
          "--browser", "print"},
         1,
         Window,
         kNoWindow},
        // Combinations.
        {{"--side", "black"}, 2, Err, "zirn-chess: --side combines only with --pick-out"},
        {{"--pick-out", "", "--side", "black"}, 2, Err, "zirn-chess: --side combines only with --pick-out"},
        {{"--pick-out", "p.png", "--side", "green"}, 2, Err, "zirn-chess: --side must be white or black"},
        {{"--pick-out", "p.png", "--replay", "r.txt"}, 2, Err, "zirn-chess: --pick-out does not combine with --replay"},
        {{"--depth", "3", "--pick-out", "p.png"}, 2, Err, "zirn-chess: --pick-out does not combine with --depth"},
        {{"--pick-out", "p.png", "--frames", "2"}, 2, Err, "zirn-chess: --pick-out does not combine with --frames"},
        // A replay refuses what it would ignore: it draws no frames and writes no image.
        {{"--replay", "r.txt", "--screenshot", "s.png", "--frames", "5"},
         2,
         Err,
         "zirn-chess: --replay does not combine with --screenshot"},
        {{"--frames", "5", "--replay", "r.txt"}, 2, Err, "zirn-chess: --replay does not combine with --frames"},
        {{"--replay", "r.txt", "--scale", "2"}, 2, Err, "zirn-chess: --replay does not combine with --scale"},
        {{"--replay", "r.txt", "--browser", "print"}, 2, Err, "zirn-chess: --replay does not combine with --browser"},
        {{"--replay", "r.txt", "--side", "black"}, 2, Err, "zirn-chess: --side combines only with --pick-out"},
        {{"--replay", "", "--frames", "0"}, 1, Window, kNoWindow},  // an empty path asks for no replay
        // Echoed outside text shows its control bytes.
        {{"--bo\rgus\x1b[2J", "1"}, 2, Err, "zirn-chess: unknown argument --bo\\x0Dgus\\x1B[2J"},
        {{"--fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w\r KQkq - 0 1"},
         1,
         Out,
         "zirn-chess: FAIL invalid FEN: side to move must be w or b, got w\\x0D"},
        {{"--fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w K\x7f - 0 1"},
         1,
         Out,
         "zirn-chess: FAIL invalid FEN: unknown castling letter '\\x7F'"},
        {{"--fen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\xc3\xa9"},
         1,
         Out,
         "zirn-chess: FAIL invalid FEN: full-move number must be a number >= 1, got 1\xc3\xa9"},
        // The position is read after the walk; a refused one ends the run before any mode.
        {{"--fen", ""}, 1, Out, invalidFen("")},
        {{"--fen", "8/8/8/8/8/8/8/8 w - - 0 1", "--pick-out", "p.png"},
         1,
         Out,
         invalidFen("8/8/8/8/8/8/8/8 w - - 0 1")},
        {{"--fen", "not a position", "--depth", "0"}, 2, Err, depth},
        // The other modes run: the replay (its script is missing), the window (there is no display).
        {{"--replay", "no-such-script.txt"}, 1, Out, "zirn-chess: FAIL cannot read no-such-script.txt"},
        {{}, 1, Window, kNoWindow},
    };
    // Each case starts a separate process and waits for it; a hung run is killed after the default
    // patience and reports exit code -1.
    for (const Case& c : cases) {
        std::string shown;
        // Brackets keep empty arguments and ones with spaces or control bytes visible in a
        // failure, e.g. {"--fen", ""} shows as " [--fen] []".
        for (const std::string& arg : c.args) shown += " [" + arg + "]";
        const ProgramRun run = runProgram(kProgram, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << shown;
        // The window path prints the build line and then kNoWindow, exactly two lines. The
        // continue skips the empty-other-stream check, which standard error's GLFW message would
        // fail.
        if (c.stream == Window) {
            const std::vector<std::string> lines = ProgramRun::lines(run.out);
            EXPECT_TRUE(lines.size() == 2 && lines[0].starts_with("build: commit ") && lines[1] == c.firstLine)
                << shown << ": " << run.out;
            EXPECT_TRUE(run.err.starts_with("zirn-chess: glfw error ")) << shown << ": " << run.err;
            continue;
        }
        // firstLine gives an empty string for empty output, so a silent program shows up as a
        // plain mismatch rather than a crash.
        EXPECT_EQ(run.firstLine(c.stream == Out ? run.out : run.err), c.firstLine) << shown;
        EXPECT_EQ(c.stream == Out ? run.err : run.out, "") << shown << ": nothing on the other stream";
    }
}

// Help must print usageText() byte for byte, and a usage error must print its message followed by
// that same text.
TEST(CommandLine, UsageErrorsAndHelpShowTheWholeUsageText) {
    const ProgramRun help = runProgram(kProgram, {"--help"});
    EXPECT_EQ(help.out, usageText());
    const std::vector<std::string> lines = ProgramRun::lines(help.out);
    ASSERT_GE(lines.size(), 4u);
    // 18 spaces is the width of "usage: zirn-chess ", so the continued options sit under the first
    // line's options.
    EXPECT_EQ(lines[1], std::string(18, ' ') + "[--width N] [--height N] [--assets DIR]");
    // 7 spaces is the width of "usage: ", so the second form starts under the program name.
    EXPECT_EQ(lines[2], std::string(7, ' ') + "zirn-chess --help | --version");
    EXPECT_EQ(lines.back(), "Exits: 0 ok, 1 error (including a rejected FEN), 2 usage.");
    // Harness and online options are accepted by the walk but must not appear in the help text.
    for (const char* hidden :
         {"--frames", "--screenshot", "--replay", "--pick-out", "--scale", "--side", "--auth", "--api", "--browser"})
        EXPECT_EQ(help.out.find(hidden), std::string::npos) << hidden;

    const ProgramRun error = runProgram(kProgram, {"--depth", "x"});
    // The message line comes first, then the whole usage text unchanged.
    EXPECT_EQ(error.err, "zirn-chess: --depth must be a whole number from 1 to 64\n" + std::string(usageText()));
}

// Calls the parser in-process, so each field can be checked instead of only the printed output.
TEST(CommandLine, WalkFillsTheOptions) {
    CommandLine options;
    // The scale " 0x1p1q" is hexadecimal 1 times 2 to the power 1, so it reads as 2; strtof skips
    // the leading space and stops at q.
    const std::vector<std::string_view> args = {"--opponent",   "black", "--depth",  "7",    "--time-ms",    "0",
                                                "--screenshot", "s.png", "--assets", "dir",  "--auth-store", "t",
                                                "--browser",    "print", "--width",  "8192", "--scale",      " 0x1p1q"};
    // nullopt means the walk found nothing to report.
    EXPECT_EQ(parseCommandLine(args, options), std::nullopt);
    EXPECT_EQ(options.opponent.side, rules::Color::Black);
    EXPECT_EQ(options.opponent.limits.depth, 7);
    EXPECT_EQ(options.opponent.limits.timeMs, 0);
    EXPECT_EQ(options.frames, 1);  // a screenshot without a frame limit is taken after one frame
    EXPECT_EQ(options.assets, "dir");
    EXPECT_EQ(options.account.tokenStore, "t");
    EXPECT_TRUE(options.account.browserPrint);
    EXPECT_EQ(options.width, 8192);
    EXPECT_EQ(options.scale, 2.0f);  // strtof reads hexadecimal and ignores the rest
    // One entry for each of the nine options passed; frames, filled in by the walk rather than
    // given, adds none.
    EXPECT_EQ(options.given.size(), 9u);

    CommandLine framed;
    // An explicit --frames replaces the one-frame default a screenshot gets.
    EXPECT_EQ(parseCommandLine({"--screenshot", "s.png", "--frames", "5"}, framed), std::nullopt);
    EXPECT_EQ(framed.frames, 5);
}

TEST(CommandLine, WholeNumbersAndScales) {
    // Leading zeros are allowed and the bounds are inclusive, so "064" gives 64 within 1 to 64.
    EXPECT_EQ(parseWholeNumber("064", 1, 64), 64);
    EXPECT_EQ(parseWholeNumber("-5", -10, 10), -5);
    EXPECT_EQ(parseWholeNumber("-0", 0, 0), 0);
    // Each bad text is refused even with the widest bounds. "2147483648" is one past the largest
    // int, and "1e2" has an exponent, which whole numbers do not accept.
    for (const char* bad : {"", "-", "+4", "4x", " 4", "4 ", "--4", "2147483648", "1e2"})
        EXPECT_EQ(parseWholeNumber(bad, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), std::nullopt)
            << bad;
    // Leading blanks are skipped and trailing text is ignored, like strtof.
    EXPECT_EQ(parseFloatPrefix("  1.5x"), 1.5f);
    // NaN and infinities pass here; a later check refuses them as a pointer scale (see the
    // pick-out failures).
    EXPECT_TRUE(std::isnan(*parseFloatPrefix("nan")));
    EXPECT_TRUE(std::isinf(*parseFloatPrefix("-inf")));
    // 1e40 lies beyond the float range (about 3.4e38), so it is refused rather than turned into
    // infinity.
    for (const char* bad : {"", "x1", "1e40", "-1e40"}) EXPECT_EQ(parseFloatPrefix(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace chess
