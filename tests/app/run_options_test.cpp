/*
 * Checks the run options' report printers: the opponent line for each side, depth and time bound,
 * the failure line with its exit code of 1, and the build line, whose revision must match what git
 * reports for the source folder. Each printer's standard output is captured and compared as text.
 */
#include "app/run_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace chess {
namespace {

// Runs the callable with standard output captured and returns what it printed.
std::string captured(auto&& print) {
    ::testing::internal::CaptureStdout();
    print();
    return ::testing::internal::GetCapturedStdout();
}

TEST(RunOptions, OpponentLine) {
    struct Case {
        std::optional<rules::Color> side;
        int depth, timeMs;
        const char* line;
    };
    // A time bound of zero or below prints "none", as 0 and -5 show; with no side, nothing is
    // printed.
    const Case cases[] = {
        {rules::Color::Black, 6, 2000, "opponent: black depth 6 bound 2000ms\n"},
        {rules::Color::White, 4, 0, "opponent: white depth 4 bound none\n"},
        {rules::Color::White, 64, -5, "opponent: white depth 64 bound none\n"},
        {std::nullopt, 4, 1000, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captured([&] { printOpponentLine({c.side, {c.depth, c.timeMs, nullptr}}); }), c.line);
    const OpponentOptions defaults;
    EXPECT_EQ(defaults.limits.depth, 4);
    EXPECT_EQ(defaults.limits.timeMs, 1000);
}

TEST(RunOptions, FailLineAndExitCode) {
    int code = 0;
    EXPECT_EQ(captured([&] { code = printFail(""); }), "zirn-chess: FAIL \n");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(captured([&] { code = printFail("no headless EGL display"); }),
              "zirn-chess: FAIL no headless EGL display\n");
    EXPECT_EQ(code, 1);
}

// The build line names the revision of the sources the program was built from.
TEST(RunOptions, BuildLineNamesTheCheckedOutRevision) {
    const std::string line = captured([] { printBuildLine(); });
    const std::string prefix = "build: commit ", suffix = " clean\n";
    // The revision is 40 lowercase hex digits, the length of a full git commit hash.
    ASSERT_EQ(line.size(), prefix.size() + 40 + suffix.size()) << line;
    const std::string revision = line.substr(prefix.size(), 40);
    EXPECT_TRUE(std::all_of(revision.begin(), revision.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << line;

    std::string head;
    if (FILE* git = ::popen("git -C '" ZIRN_SOURCE_DIR "' rev-parse HEAD 2>/dev/null", "r")) {
        char text[128] = {};
        if (std::fgets(text, sizeof text, git)) head = text;
        // A failing git run counts as no revision, so the all-zero revision below is expected.
        if (::pclose(git) != 0) head.clear();
    }
    if (head.empty()) head = std::string(40, '0') + "\n";  // built outside a checkout
    EXPECT_EQ(line, "build: commit " + head.substr(0, 40) + " clean\n");
}

}  // namespace
}  // namespace chess
