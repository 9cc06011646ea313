// The window run's parts that need no window: the key map, the screenshot test, the log sink
// and the shell's request targets.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/game_session.h"
#include "app/log_sink.h"
#include "app/screenshot.h"
#include "app/shell_wiring.h"
#include "app/startup_failure.h"
#include "app/window_input.h"
#include "board/assets/png.h"
#include "rules/notation.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

namespace chess {
namespace {

namespace fs = std::filesystem;

// The table checks that Control turns only Q into CtrlQ: Control+R stays R, Shift and Alt change
// nothing, and K, Control+Space and unknown keys map to no key.
TEST(KeyMap, ControlMattersOnlyForQ) {
    const struct {
        int key, mods;
        std::optional<Key> expected;
    } cases[] = {
        {GLFW_KEY_ESCAPE, 0, Key::Esc},
        {GLFW_KEY_Q, 0, Key::Q},
        {GLFW_KEY_Q, GLFW_MOD_SHIFT, Key::Q},
        {GLFW_KEY_Q, GLFW_MOD_CONTROL, Key::CtrlQ},
        {GLFW_KEY_Q, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, Key::CtrlQ},
        {GLFW_KEY_R, 0, Key::R},
        {GLFW_KEY_R, GLFW_MOD_SHIFT, Key::R},
        {GLFW_KEY_R, GLFW_MOD_CONTROL, Key::R},
        {GLFW_KEY_B, 0, Key::B},
        {GLFW_KEY_N, GLFW_MOD_ALT, Key::N},
        {GLFW_KEY_U, 0, Key::U},
        {GLFW_KEY_F, 0, Key::F},
        {GLFW_KEY_K, 0, std::nullopt},
        {GLFW_KEY_SPACE, GLFW_MOD_CONTROL, std::nullopt},
        {GLFW_KEY_UNKNOWN, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(keyFor(c.key, c.mods), c.expected) << c.key << " mods " << c.mods;
}

Image uniformImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Every byte starts at 255 and only RGB is overwritten, so the image is fully opaque.
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4, 255)};
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
    }
    return image;
}

TEST(Screenshot, LuminanceSpreadIgnoresAlpha) {
    EXPECT_EQ(luminanceStdDev(uniformImage(4, 3, 200, 10, 90)), 0);
    // An empty image gives a spread of 0, with no division by a zero pixel count.
    EXPECT_EQ(luminanceStdDev(Image{}), 0);
    // Half black, half white: every pixel lies 127.5 from the mean.
    Image halves = uniformImage(2, 2, 0, 0, 0);
    // Only the first two pixels, the top row of the 2x2 image, turn white, which gives two black
    // and two white pixels.
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c) halves.pixels[std::size_t(i) * 4 + std::size_t(c)] = 255;
    EXPECT_NEAR(luminanceStdDev(halves), 127.5, 1e-9);
    Image translucent = uniformImage(2, 1, 50, 50, 50);
    // The first pixel's alpha drops to 0 while its colour matches the other pixel. The spread
    // stays 0 because alpha is not weighed.
    translucent.pixels[3] = 0;
    EXPECT_EQ(luminanceStdDev(translucent), 0);
}

class ScreenshotFile : public ::testing::Test {
protected:
    testing::TempDir temp;
    // The folder does not exist yet, so a successful save has to create it.
    const fs::path dir = temp.path / "out";  // not there yet
};

TEST_F(ScreenshotFile, APassingFrameIsWrittenAndReported) {
    Image image = uniformImage(8, 2, 0, 0, 0);
    // Pixel index 8 + x is row 1. Byte offset +1 is the green channel, so half the pixels are
    // black and half are green.
    for (int x = 0; x < 8; ++x) image.pixels[std::size_t(8 + x) * 4 + 1] = 255;  // a green lower row
    const std::string path = (dir / "s.png").string();
    std::ostringstream out;
    EXPECT_TRUE(saveScreenshot(path, image, 5, out));
    // The line carries the path, the size, the frame count of 5 and the spread to three decimals.
    EXPECT_EQ(out.str(), "zirn-chess: PASS " + path + " 8x2 frames 5 stddev 91.188\n");
    const Image written = readPng(path);
    EXPECT_EQ(written.pixels, image.pixels);
}

TEST_F(ScreenshotFile, ABlankFrameFailsButIsWrittenAllTheSame) {
    const std::string path = (dir / "blank.png").string();
    std::ostringstream out;
    // A uniform colour has spread 0, below the minimum of 8 named in the FAIL line. The PNG is
    // written anyway.
    EXPECT_FALSE(saveScreenshot(path, uniformImage(4, 4, 42, 45, 51), 1, out));
    EXPECT_EQ(out.str(), "zirn-chess: FAIL blank frame: luminance stddev 0 (min 8)\n");
    EXPECT_TRUE(fs::exists(path));
}

TEST(LogSink, EveryLineOfEveryThreadIsPrintedOnce) {
    PendingLines pending;
    const LogSink log = makeLogSink(pending);
    std::vector<std::thread> workers;
    // Four threads log 100 numbered lines each, 400 in all.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i) log("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    std::ostringstream printed;
    // This drain runs while the workers are still logging. The drain after the joins collects
    // whatever remains.
    drainPendingLines(pending, printed);  // while they log
    for (std::thread& worker : workers) worker.join();
    drainPendingLines(pending, printed);

    // Each worker's lines, in its own order, exactly once.
    std::vector<int> next(4, 0);
    std::istringstream lines(printed.str());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "worker %d line %d", &t, &i), 2) << line;
        // next[t] checks that each thread's lines come in order with none repeated, and the total
        // count below checks that none are lost.
        EXPECT_EQ(i, next[std::size_t(t)]++);
    }
    EXPECT_EQ(count, 400);
    std::ostringstream again;
    // Drained lines are removed, so a third drain prints nothing.
    drainPendingLines(pending, again);
    EXPECT_EQ(again.str(), "");
}

// A worker's line holding a service's text is still one line, and says nothing to the terminal.
TEST(LogSink, OutsideTextCannotSplitOrForgeALine) {
    PendingLines pending;
    // The text holds a CR LF, an escape sequence, a C1 control and a right-to-left override. The
    // expected line keeps the printable characters, drops the controls and ends with a single
    // newline.
    makeLogSink(pending)("online: move 409 x\r\nzirn-chess: PASS forged\x1B[2J\u009B0m\u202Eok");
    std::ostringstream printed;
    drainPendingLines(pending, printed);
    EXPECT_EQ(printed.str(), "online: move 409 xzirn-chess: PASS forged[2J0mok\n");
}

TEST(StartupFailure, DetailJoinsTheLastGlfwError) {
    // An empty detail leaves the reason alone. Otherwise the two parts are joined by a newline.
    EXPECT_EQ(joinLines("reason", ""), "reason");
    EXPECT_EQ(joinLines("reason", "glfw error 65544: X11"), "reason\nglfw error 65544: X11");
    ::testing::internal::CaptureStderr();
    glfwErrorCallback(65544, "X11: The DISPLAY environment variable is missing");
    glfwErrorCallback(65543, "GLX: no 3.3 core");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "zirn-chess: glfw error 65544: X11: The DISPLAY environment variable is missing\n"
              "zirn-chess: glfw error 65543: GLX: no 3.3 core\n");
    // Only the most recent error is kept for the startup detail.
    EXPECT_EQ(lastGlfwError(), "glfw error 65543: GLX: no 3.3 core");
}

// The shell's requests as the window answers them, on a real session.
class ShellWiring : public GlTest {
protected:
    // The callbacks' lambdas push into vectors declared before callbacks, so those vectors exist
    // when the callbacks are wired. out is built before session for the same reason.
    ShellWiring()
        : session(std::string(ZIRN_BUILD_DIR) + "/assets", rules::startPosition(), 64, 64, OpponentOptions{}, nullptr),
          callbacks(windowShellCallbacks(
              session, out, [this](AccountRequest request) { accountRequests.push_back(request); },
              [this](const OnlineRequest& request) { onlineRequests.push_back(request); },
              [this](unsigned id, NoticeButton button) { noticeButtons.emplace_back(id, button); })) {}

    std::ostringstream out;
    GameSession session;
    std::vector<AccountRequest> accountRequests;
    std::vector<OnlineRequest> onlineRequests;
    std::vector<std::pair<unsigned, NoticeButton>> noticeButtons;
    ShellCallbacks callbacks;
};

TEST_F(ShellWiring, OpponentAndLimitsGoToTheSession) {
    callbacks.setOpponent(rules::Color::Black);
    EXPECT_EQ(session.board.opponentSide, rules::Color::Black);
    callbacks.setOpponent(std::nullopt);
    EXPECT_FALSE(session.board.opponentSide);

    callbacks.setLimits({2, 300, nullptr});
    // Each setLimits replaces pendingLimits, so only the second choice's depth and time remain.
    callbacks.setLimits({6, 1500, nullptr});  // the later choice replaces the earlier one
    ASSERT_TRUE(session.pendingLimits);
    EXPECT_EQ(session.pendingLimits->depth, 6);
    EXPECT_EQ(session.pendingLimits->timeMs, 1500);
}

TEST_F(ShellWiring, AccountOnlineAndNoticeRequestsReachTheirTargetsUnchanged) {
    callbacks.requestAccount(AccountRequest::LogIn);
    callbacks.requestAccount(AccountRequest::DeleteAccount);
    EXPECT_EQ(accountRequests, (std::vector<AccountRequest>{AccountRequest::LogIn, AccountRequest::DeleteAccount}));
    // The request's fields must arrive unchanged, and the comparison below checks each one.
    callbacks.requestOnline({OnlineRequestKind::Report, "p-17", "harassment", "g-4"});
    callbacks.pressNoticeButton(3, NoticeButton::DeclineAndBlock);
    EXPECT_EQ(onlineRequests, (std::vector<OnlineRequest>{{OnlineRequestKind::Report, "p-17", "harassment", "g-4"}}));
    EXPECT_EQ(noticeButtons, (std::vector<std::pair<unsigned, NoticeButton>>{{3, NoticeButton::DeclineAndBlock}}));
    // None of these requests writes anything to the window's output.
    EXPECT_EQ(out.str(), "");
}

TEST_F(ShellWiring, APrivacyLinkThatCannotBeOpenedSaysWhy) {
    // PATH is replaced so xdg-open cannot be found, then restored right after the call so later
    // tests can find programs again. If PATH was unset, it is restored as empty.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    callbacks.openLink("https://example.org/privacy?a=1&b=2");
    ::setenv("PATH", path.c_str(), 1);
    // The refusal line names the link and the error text of the failed launch.
    EXPECT_EQ(out.str(), "privacy: https://example.org/privacy?a=1&b=2 refused: xdg-open: No such file or directory\n");
}

}  // namespace
}  // namespace chess
